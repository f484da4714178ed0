/*
 * Translates Windows paths into local ones and finds the running executable's folder, falling back
 * to the working directory when its link cannot be read.
 */
#include "platform/os/SystemPaths.h"

#include <cctype>
#include <cstdlib>

namespace platform::os {

std::filesystem::path systemDrive()
{
    const char* drive = std::getenv("KESTROVA_SYSTEM_DRIVE");
    if (drive && *drive)
        return drive;
    return "/";
}

std::filesystem::path mapWindowsPath(const std::string& windowsPath)
{
    std::string rest = windowsPath;
    bool hasDrive = rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':';
    if (hasDrive)
        rest.erase(0, 2);
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    if (!hasDrive)
        return rest;
    // Joining a path that starts with a slash would discard systemDrive(), so c:\a\b is cut to a/b
    // before it is appended.
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    return rest.empty() ? systemDrive() : systemDrive() / rest;
}

std::filesystem::path programFolder()
{
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path();
    return exe.parent_path();
}

} // namespace platform::os
