#pragma once

#include "platform/ui/Image.h"

#include <filesystem>

namespace platform::ui {

// Writes `image` as a PNG file (for screenshots a person looks at). Throws
// ImageError naming the file when it cannot be written.
void savePngFile(const Image& image, const std::filesystem::path& file);

} // namespace platform::ui
