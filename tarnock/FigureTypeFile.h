#pragma once

#include "tarnock/TFigureType.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The figure-type file (.stk), uncompressed: the version byte, then one
// figure-type record.

inline constexpr std::uint8_t kFigureFileVersion = 1;

// Throws std::logic_error for a type that could not be read back.
std::string BuildFigureTypeFile(const TFigureType& type);
// Written beside the target and moved over it. Throws TarnockFileError.
void SaveFigureTypeFile(const TFigureType& type, const std::filesystem::path& file);

// A wrong version or a damaged record (a broken skeleton, or numbers no edit
// can make) throws TarnockFileError with the message StkNotCompatible; `file`
// names it.
TFigureType ReadFigureTypeFile(std::string_view bytes, const std::filesystem::path& file);
TFigureType LoadFigureTypeFile(const std::filesystem::path& file);
