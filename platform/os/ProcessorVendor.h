#pragma once

#include <filesystem>
#include <string>

namespace platform::os {

// The vendor text of the first processor ("GenuineIntel", "AuthenticAMD",
// ...), the "vendor_id" of the first processor listed in the given cpuinfo
// file; empty when the file cannot be read or names no vendor (as on
// processors that do not report one).
std::string processorVendorIdentifier(const std::filesystem::path& cpuinfo = "/proc/cpuinfo");

} // namespace platform::os
