/*
 * Reads cpuinfo as "name : value" lines and returns the first vendor_id value, with both sides
 * trimmed because padding surrounds the colon.
 */
#include "platform/os/ProcessorVendor.h"

#include <fstream>

namespace platform::os {

namespace {

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    // For "\tab " first is 1 and last is 2, so the length is 2 and "ab" remains.
    return text.substr(first, last - first + 1);
}

} // namespace

std::string processorVendorIdentifier(const std::filesystem::path& cpuinfo)
{
    std::ifstream in(cpuinfo);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            // A blank line ends the first processor's block.
            if (trimmed(line).empty())
                break;
            continue;
        }
        if (trimmed(line.substr(0, colon)) == "vendor_id")
            return trimmed(line.substr(colon + 1));
    }
    return {};
}

} // namespace platform::os
