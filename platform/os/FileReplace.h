#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::os {

// Writes bytes to a new file beside `file` and renames it over `file`, so
// readers see the old contents or the new ones, never a half-written file,
// and a failed write (full disk, no permission) leaves the old file intact.
// An existing file keeps its permission bits (and its owner, when this
// process may give files away); a symbolic link is followed and its target
// replaced. Temporaries of the same file left by an earlier save that was
// killed mid-way are removed first. Where the folder takes no new file but
// the file itself is writable, the file is written in place instead, its old
// bytes copied aside into the temporary folder first and put back if the
// write fails. On failure returns false and sets error to a text naming the
// file and the problem.
bool replaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::string& error);

} // namespace platform::os
