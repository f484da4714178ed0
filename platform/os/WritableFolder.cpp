/*
 * Picks a folder to write in: the preferred one when it is a directory this process may write to,
 * otherwise a folder named after the program under a state directory taken from the environment,
 * or under the temporary directory when the environment gives none.
 */
#include "platform/os/WritableFolder.h"

#include "platform/os/SystemPaths.h"

#include <cstdlib>

#include <unistd.h>

namespace platform::os {

namespace {

std::filesystem::path stateHome()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // Unset, empty and relative values all fail this test and fall through to HOME.
    if (state && *state == '/')
        return state;
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "state";
    return std::filesystem::temp_directory_path();
}

} // namespace

std::filesystem::path writableFolder(const std::filesystem::path& preferred, const std::string& program)
{
    std::error_code error;
    if (std::filesystem::is_directory(preferred, error) && ::access(preferred.c_str(), W_OK) == 0)
        return preferred;
    std::filesystem::path fallback = stateHome() / program;
    std::filesystem::create_directories(fallback, error);
    return fallback;
}

std::filesystem::path writableProgramFolder(const std::string& program)
{
    return writableFolder(programFolder(), program);
}

} // namespace platform::os
