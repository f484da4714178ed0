#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Whole-file reading and writing for the file formats. Both throw
// TarnockFileError naming the file.
std::string ReadFileBytes(const std::filesystem::path& file);
// Writes to a temporary file in the same folder and renames it over `file`,
// so the old file stays intact until the new one is complete.
void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);
