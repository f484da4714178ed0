#pragma once

#include "platform/fbx/FbxValue.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fbx {

// Values a record is written with that are made only as they are written:
// a curve's keys run to a dozen values each, and a long take held as
// values took far more memory and time than its keys.
class FbxValueSource {
public:
    virtual ~FbxValueSource() = default;
    virtual std::size_t size() const = 0;
    // Each value in order.
    virtual void forEach(const std::function<void(const FbxValue&)>& visit) const = 0;
};

// One node record: a name, its values in order and its child records.
struct FbxRecord {
    std::string name;
    std::vector<FbxValue> values;
    // Values that follow those above, made as they are read; never changed
    // once set, so copies share them.
    std::shared_ptr<const FbxValueSource> madeValues;
    std::vector<FbxRecord> children;
    // The record has a child list even when it is empty: braces in the ASCII
    // form, the closing empty record in the binary form. Records with
    // children always have one.
    bool hasChildList = false;
    // Comment lines (from their ';') and blank lines (empty) that stand
    // before the record in the ASCII form, and those before its closing '}'.
    std::vector<std::string> comments;
    std::vector<std::string> closingComments;
    // The line the record starts on in the ASCII form, from 1; 0 for a
    // record read from the binary form or made. Not compared: it is where
    // the record was read, not what it holds.
    int line = 0;
    // The byte the record starts at in the binary form; 0 for one read from
    // the ASCII form or made (the binary form's header comes first). Not
    // compared either.
    std::size_t offset = 0;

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

    // The values held and those made, in order.
    std::size_t valueCount() const { return values.size() + (madeValues ? madeValues->size() : 0); }
    void forEachValue(const std::function<void(const FbxValue&)>& visit) const;
    // All of them as a list.
    std::vector<FbxValue> allValues() const;

    // Name, values, child list and children; comments are layout and are
    // compared apart.
    bool operator==(const FbxRecord& other) const;
};

} // namespace platform::fbx
