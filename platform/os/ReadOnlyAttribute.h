#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::os {

// A file's read-only attribute, kept as its owner's write permission: the
// attribute is on while the owner may not write the file. Other permission
// bits are never touched, so switching it on and off again gives the file
// back exactly as it was.

// Whether the attribute is on; nothing when the file cannot be examined, with
// the system's reason in `problem` (the caller names the file).
std::optional<bool> isReadOnly(const std::filesystem::path& file, std::string& problem);

// Switches the attribute; false with the reason in `problem` when the
// permissions cannot be changed. Links are followed.
bool setReadOnly(const std::filesystem::path& file, bool readOnly, std::string& problem);

} // namespace platform::os
