#pragma once

#include <filesystem>
#include <string>

namespace platform::os {

// Where a program keeps the files it writes beside itself (its run log, its
// backups): the program's folder when this process may write there,
// otherwise $XDG_STATE_HOME/<program> (~/.local/state/<program> when the
// variable is unset or not absolute), which is created when missing.
std::filesystem::path writableProgramFolder(const std::string& program);

// The same choice with the preferred folder given.
std::filesystem::path writableFolder(const std::filesystem::path& preferred, const std::string& program);

} // namespace platform::os
