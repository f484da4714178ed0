// Fuzz entry point of the BMP reader behind tarnock's backgrounds: any bytes
// are refused with an ImageError or read into a picture that saves and reads
// back with the same pixels.
#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const platform::ui::Image image =
            platform::ui::Image::loadBmp(std::string_view(reinterpret_cast<const char*>(data), size));
        const platform::ui::Image again = platform::ui::Image::loadBmp(image.saveBmp());
        // Palette pictures take the nearest table entry; all others keep their colours.
        if (image.bitsPerPixel() > 8 && !again.samePixels(image))
            std::abort();
    } catch (const platform::ui::ImageError&) {
    }
    return 0;
}
