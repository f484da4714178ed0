#include "runtime/PreferencesLocation.h"

#include "platform/os/WritableFolder.h"

#include <filesystem>

namespace {

// The folder that takes the files of `folder`: the nearest folder that
// exists at or above it when this process may write there (a folder still
// to be made is as writable as the folder it goes into: the save makes it),
// otherwise the program's state folder. `existing` is that nearest folder.
std::filesystem::path keepingFolder(const std::filesystem::path& folder, std::filesystem::path& existing)
{
    std::error_code error;
    existing = folder;
    while (!std::filesystem::exists(existing, error) && existing.has_relative_path())
        existing = existing.parent_path();
    return platform::os::writableFolder(existing, PreferencesLocation::kProgramName);
}

// The absolute form of path with links resolved as far as it exists and
// without a trailing separator; empty when that cannot be made.
std::filesystem::path resolvedFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    if (error)
        return {};
    if (!resolved.has_filename() && resolved.has_relative_path())
        resolved = resolved.parent_path();
    return resolved;
}

// Where what is saved for `folder` is kept, made or not.
std::string keptFolder(const std::string& folder, const std::string& dataFolder)
{
    const std::filesystem::path target = resolvedFolder(folder);
    const std::filesystem::path data = resolvedFolder(dataFolder);
    if (folder.empty() || dataFolder.empty() || target.empty() || data.empty())
        return folder;
    const std::filesystem::path inData = target.lexically_relative(data);
    if (inData.empty() || *inData.begin() == "..")
        return folder;
    std::filesystem::path existing;
    const std::filesystem::path chosen = keepingFolder(target, existing);
    if (chosen == existing)
        return folder;
    const std::filesystem::path kept = (chosen / inData).lexically_normal();
    return (kept.has_filename() ? kept : kept.parent_path()).string();
}

} // namespace

std::string PreferencesLocation::forWriting(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(path, error);
    std::filesystem::path folder;
    const std::filesystem::path chosen = keepingFolder(file.parent_path(), folder);
    return chosen == folder ? path : (chosen / file.filename()).string();
}

std::string PreferencesLocation::forReading(const std::string& path)
{
    const std::string written = forWriting(path);
    std::error_code error;
    return std::filesystem::exists(written, error) ? written : path;
}

std::string PreferencesLocation::folderForWriting(const std::string& folder, const std::string& dataFolder)
{
    const std::string kept = keptFolder(folder, dataFolder);
    if (kept != folder) {
        std::error_code error;
        std::filesystem::create_directories(kept, error);
    }
    return kept;
}

std::string PreferencesLocation::folderForReading(const std::string& folder, const std::string& dataFolder)
{
    const std::string kept = keptFolder(folder, dataFolder);
    std::error_code error;
    return std::filesystem::is_directory(kept, error) ? kept : folder;
}
