/*
 * Converts between version numbers and header comments, finds the version a file declares, and
 * tests which names the ASCII form can spell.
 */
#include "platform/fbx/detail/FbxAsciiFormat.h"

namespace platform::fbx::detail {

namespace {

constexpr std::uint32_t kFbxVersionMajorUnit = 1000;
constexpr std::uint32_t kFbxVersionMinorUnit = 100;
constexpr std::uint32_t kFbxVersionRevisionUnit = 10;

} // namespace

std::string fbxStandardHeaderComment(std::uint32_t version)
{
    // For 6100: 6100 / 1000 is 6, 61 % 10 is 1 and 610 % 10 is 0, giving "6.1.0". The units digit
    // is lost, so 6105 gives the same text.
    return "; FBX " + std::to_string(version / kFbxVersionMajorUnit) + "." +
           std::to_string(version / kFbxVersionMinorUnit % 10) + "." +
           std::to_string(version / kFbxVersionRevisionUnit % 10) + " project file";
}

std::optional<std::uint32_t> fbxVersionFromHeaderComment(std::string_view comment)
{
    constexpr std::string_view kFbxHeaderLead = "; FBX ";
    if (comment.substr(0, kFbxHeaderLead.size()) != kFbxHeaderLead)
        return std::nullopt;
    comment.remove_prefix(kFbxHeaderLead.size());
    const std::uint32_t units[] = {kFbxVersionMajorUnit, kFbxVersionMinorUnit, kFbxVersionRevisionUnit};
    std::uint32_t version = 0;
    for (std::size_t part = 0; part < 3; ++part) {
        // The third part may be missing: "6.1" gives 6000 + 100 = 6100, while "6" alone gives
        // none. Whatever follows the third digit is ignored.
        if (comment.empty() || comment.front() < '0' || comment.front() > '9')
            return part >= 2 ? std::optional<std::uint32_t>(version) : std::nullopt;
        std::uint32_t digit = static_cast<std::uint32_t>(comment.front() - '0');
        comment.remove_prefix(1);
        if (!comment.empty() && comment.front() >= '0' && comment.front() <= '9')
            return std::nullopt; // one digit a part, as the version word holds them
        version += digit * units[part];
        if (part < 2) {
            if (comment.empty() || comment.front() != '.')
                return part >= 1 ? std::optional<std::uint32_t>(version) : std::nullopt;
            comment.remove_prefix(1);
        }
    }
    return version;
}

const FbxRecord* findFbxVersionRecord(const std::vector<FbxRecord>& records)
{
    // A header extension without a version record is passed over for the next one. The pointer
    // answered lies inside the given records and lasts only while they stay unchanged.
    for (const FbxRecord& record : records)
        if (record.name == kFbxHeaderExtensionName)
            if (const FbxRecord* version = record.child(kFbxVersionName))
                return version;
    return nullptr;
}

std::optional<std::int64_t> declaredFbxVersion(const FbxRecord& versionRecord)
{
    if (versionRecord.values.empty())
        return std::nullopt;
    const FbxValue& value = versionRecord.values.front();
    // integer() alone would also take a boolean's byte, reading the letter T as version 84.
    if (value.type() != FbxValueType::Int16 && value.type() != FbxValueType::Int32 &&
        value.type() != FbxValueType::Int64)
        return std::nullopt;
    return value.integer();
}

bool isFbxAsciiName(std::string_view name)
{
    if (name.empty())
        return false;
    // The unsigned cast lets bytes from 0x80 up, as in UTF-8 names, pass where plain char is
    // signed and they would compare below 0x20.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || kFbxAsciiDelimiters.find(c) != std::string_view::npos)
            return false;
    return true;
}

} // namespace platform::fbx::detail
