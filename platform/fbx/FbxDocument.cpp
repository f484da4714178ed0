/*
 * Looks up top-level records by name, compares documents by content and sorts version numbers into
 * two adjoining ranges, 1000 to 6999 and 7000 to 7999.
 */
#include "platform/fbx/FbxDocument.h"

namespace platform::fbx {

namespace {

constexpr std::uint32_t kFbxVersion1First = 1000;
constexpr std::uint32_t kFbxVersion6Last = 6999;
constexpr std::uint32_t kFbxVersion7First = 7000;
constexpr std::uint32_t kFbxVersion7Last = 7999;

} // namespace

const FbxRecord* FbxDocument::record(std::string_view name) const
{
    for (const FbxRecord& top : records)
        if (top.name == name)
            return &top;
    return nullptr;
}

bool FbxDocument::sameContent(const FbxDocument& other) const
{
    // Form, comments, line ends and footer don't count, so an ASCII and a binary document can
    // match.
    return version == other.version && records == other.records;
}

bool isSupportedFbxVersion(std::uint32_t version)
{
    return version >= kFbxVersion1First && version <= kFbxVersion6Last;
}

bool isFbxVersion7(std::uint32_t version)
{
    return version >= kFbxVersion7First && version <= kFbxVersion7Last;
}

} // namespace platform::fbx
