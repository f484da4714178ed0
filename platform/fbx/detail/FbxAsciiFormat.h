#pragma once

#include "platform/fbx/FbxRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fbx::detail {

// The ASCII form: `Name: value, value {` lines, nested by braces, with
// comment lines that start with ';'.
inline constexpr char kFbxCommentMark = ';';
// Bytes that end a record name or a bare value.
inline constexpr std::string_view kFbxAsciiDelimiters = " \t\"{},;:";
// Told by a table: a long take's key line is hundreds of thousands of bytes.
inline bool isFbxAsciiDelimiter(char c)
{
    static constexpr std::array<bool, 256> kIsDelimiter = [] {
        std::array<bool, 256> table{};
        for (char d : kFbxAsciiDelimiters)
            table[static_cast<unsigned char>(d)] = true;
        return table;
    }();
    return kIsDelimiter[static_cast<unsigned char>(c)];
}
// Where the first delimiter stands in the text, or its size.
inline std::size_t fbxAsciiDelimiterAt(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (isFbxAsciiDelimiter(text[i]))
            return i;
    return text.size();
}
// Array elements per line; the rest continue on lines that open with ','.
inline constexpr std::size_t kFbxAsciiArrayValuesPerLine = 16;

// The header comment of a new ASCII file for the version ("; FBX 6.1.0
// project file").
std::string fbxStandardHeaderComment(std::uint32_t version);
// The version a header comment of that shape names ("6.1.0" is 6100).
std::optional<std::uint32_t> fbxVersionFromHeaderComment(std::string_view comment);
inline constexpr std::string_view kFbxHeaderRule = "; ----------------------------------------------------";

// The ASCII form names its version in the record FBXVersion of the
// top-level FBXHeaderExtension; these find the first such record and the
// version its first value declares (none unless an integer).
inline constexpr std::string_view kFbxHeaderExtensionName = "FBXHeaderExtension";
inline constexpr std::string_view kFbxVersionName = "FBXVersion";
const FbxRecord* findFbxVersionRecord(const std::vector<FbxRecord>& records);
std::optional<std::int64_t> declaredFbxVersion(const FbxRecord& versionRecord);

// Whether the ASCII form can spell the name.
bool isFbxAsciiName(std::string_view name);

} // namespace platform::fbx::detail
