#pragma once

#include "platform/fbx/FbxValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::fbx {

// One node record: a name, its values in order and its child records.
struct FbxRecord {
    std::string name;
    std::vector<FbxValue> values;
    std::vector<FbxRecord> children;
    // The record has a child list even when it is empty: braces in the ASCII
    // form, the closing empty record in the binary form. Records with
    // children always have one.
    bool hasChildList = false;
    // Comment lines (from their ';') and blank lines (empty) that stand
    // before the record in the ASCII form, and those before its closing '}'.
    std::vector<std::string> comments;
    std::vector<std::string> closingComments;

    FbxRecord() = default;
    explicit FbxRecord(std::string recordName, std::vector<FbxValue> recordValues = {},
                       std::vector<FbxRecord> recordChildren = {})
        : name(std::move(recordName)), values(std::move(recordValues)), children(std::move(recordChildren)),
          hasChildList(!children.empty())
    {
    }

    // The first child of that name, or null.
    const FbxRecord* child(std::string_view childName) const;
    FbxRecord* child(std::string_view childName);

    // Name, values, child list and children; comments are layout and are
    // compared apart.
    bool operator==(const FbxRecord& other) const;
};

} // namespace platform::fbx
