#include "runtime/PreferencesLocation.h"

#include "platform/os/WritableFolder.h"

#include <filesystem>

std::string PreferencesLocation::forWriting(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(path, error);
    // A folder still to be made is as writable as the folder it goes into:
    // the save makes it.
    std::filesystem::path folder = file.parent_path();
    while (!std::filesystem::exists(folder, error) && folder.has_relative_path())
        folder = folder.parent_path();
    const std::filesystem::path chosen = platform::os::writableFolder(folder, kProgramName);
    return chosen == folder ? path : (chosen / file.filename()).string();
}

std::string PreferencesLocation::forReading(const std::string& path)
{
    const std::string written = forWriting(path);
    std::error_code error;
    return std::filesystem::exists(written, error) ? written : path;
}
