#pragma once

#include "platform/ui/Image.h"

#include <filesystem>

// The program's bitmaps by resource id: "<id>.bmp" in the bitmaps folder of
// the program's data. An id that names no readable picture gives an empty
// image.
class BitmapResources {
public:
    // The bitmaps folder of the running program's data.
    static std::filesystem::path defaultFolder();

    explicit BitmapResources(std::filesystem::path folder = defaultFolder());
    const std::filesystem::path& folder() const { return m_folder; }
    platform::ui::Image load(unsigned id) const;

private:
    std::filesystem::path m_folder;
};
