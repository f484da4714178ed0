#pragma once

#include <filesystem>
#include <string>

namespace platform::os {

// Creates a new empty file, readable and writable by this user only, named
// prefix + six unique characters + suffix in folder. Returns its path, or an
// empty path when no file could be made there.
std::filesystem::path createUniqueFile(const std::filesystem::path& folder, const std::string& prefix, const std::string& suffix);

} // namespace platform::os
