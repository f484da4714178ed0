#pragma once

#include <filesystem>
#include <string>

namespace platform::os {

// Reads a whole file into `bytes`. Only a regular file (or a link to one) is
// read: a folder, a FIFO, a device or a socket is refused without blocking or
// reading from it, since none of them holds a document. On failure returns
// false, leaves `bytes` untouched and sets `problem` to what went wrong
// ("it is a folder, not a file", or the system's reason); the caller names
// the file.
bool readRegularFile(const std::filesystem::path& file, std::string& bytes, std::string& problem);

} // namespace platform::os
