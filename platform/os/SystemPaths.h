#pragma once

#include <filesystem>
#include <string>

namespace platform::os {

// The folder that stands for the Windows system drive (c:\):
// $KESTROVA_SYSTEM_DRIVE, or "/" when it is not set.
std::filesystem::path systemDrive();

// Maps a Windows location onto this machine: a drive root such as "c:\"
// becomes systemDrive(), and every '\' becomes '/'. Paths without a drive
// only have their separators converted.
std::filesystem::path mapWindowsPath(const std::string& windowsPath);

// The folder that holds the running executable.
std::filesystem::path programFolder();

} // namespace platform::os
