#pragma once

#include "platform/fbx/FbxRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::fbx {

// The two forms an FBX file of versions 1 to 6 comes in.
enum class FbxForm {
    Ascii,
    Binary,
};

// Line ends of the ASCII form; both read alike.
enum class FbxLineEnd {
    Lf,
    CrLf,
};

// An FBX file as its version, its form and its tree of records. It knows
// nothing of what the records mean.
struct FbxDocument {
    static constexpr std::uint32_t kVersion50 = 5000;
    static constexpr std::uint32_t kVersion61 = 6100;

    FbxForm form = FbxForm::Binary;
    // As the binary form's version word has it: 6100 is 6.1.0.
    std::uint32_t version = kVersion61;
    std::vector<FbxRecord> records;

    // ASCII form: the comment lines that open the file (a standard header is
    // written when there are none), the comment and blank lines after the
    // last record, and the line ends.
    std::vector<std::string> headerComments;
    std::vector<std::string> closingComments;
    FbxLineEnd lineEnd = FbxLineEnd::Lf;

    // Binary form: the bytes after the closing empty record, kept as read
    // (a file that ends at that record keeps ending there); a new footer is
    // made for a document that was not read from a binary file.
    std::optional<std::string> binaryFooter;

    // The first top-level record of that name, or null.
    const FbxRecord* record(std::string_view name) const;

    // Version and records (see FbxRecord's comparison).
    bool sameContent(const FbxDocument& other) const;
};

// Whether the version is one of 1.x to 6.x (files before 5.0 are laid out
// as 5.x ones).
bool isSupportedFbxVersion(std::uint32_t version);
// Whether the version is 7.x, whose record layout differs.
bool isFbxVersion7(std::uint32_t version);

} // namespace platform::fbx
