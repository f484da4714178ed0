/*
 * Turns a numeric id into an image by reading its file anew at each call, with nothing cached.
 */
#include "app/controls/BitmapResources.h"

#include "platform/os/SuiteFolders.h"

#include <string>
#include <system_error>

std::filesystem::path BitmapResources::defaultFolder()
{
    return platform::os::SuiteFolders::find().data / "bitmaps";
}

BitmapResources::BitmapResources(std::filesystem::path folder) : m_folder(std::move(folder)) {}

platform::ui::Image BitmapResources::load(unsigned id) const
{
    if (id == 0)
        return {};
    const std::filesystem::path file = m_folder / (std::to_string(id) + ".bmp");
    // The error-code overload returns false instead of throwing, so a lookup that fails also ends
    // in an empty image.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    try {
        return platform::ui::Image::loadBmpFile(file);
    } catch (const platform::ui::ImageError&) {
        // A picture that cannot be read draws as none, like a missing one.
        return {};
    }
}
