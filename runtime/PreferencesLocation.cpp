#include "runtime/PreferencesLocation.h"

#include "platform/os/WritableFolder.h"

#include <filesystem>

std::string PreferencesLocation::forWriting(const std::string& path)
{
    const std::filesystem::path file(path);
    return (platform::os::writableFolder(file.parent_path(), kProgramName) / file.filename()).string();
}

std::string PreferencesLocation::forReading(const std::string& path)
{
    const std::string written = forWriting(path);
    std::error_code error;
    return std::filesystem::exists(written, error) ? written : path;
}
