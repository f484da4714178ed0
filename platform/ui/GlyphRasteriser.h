#pragma once

#include "platform/ui/GlyphBitmap.h"

#include <string>
#include <vector>

namespace platform::ui {

// Draws the characters of a typeface at a pixel height as 1-bit bitmaps, for
// the bitmap fonts of OpenGL views. Needs the GUI application to exist;
// callable from any thread while it does.
class GlyphRasteriser {
public:
    // Drawn in place of a typeface the machine does not have, so that text
    // (and pictures of it) look the same on every machine with the suite's
    // font packages.
    static constexpr const char* kSubstituteTypeface = "DejaVu Sans";

    // The typeface itself when it is installed, else the substitute.
    static std::string resolveTypeface(const std::string& typeface);

    // The characters with codes first to last (ISO 8859-1), in order, of the
    // resolved typeface at a character height of `height` pixels, normal
    // weight, upright, without smoothing. Throws std::logic_error without
    // the GUI application, std::invalid_argument for a height below 1 or
    // codes outside 0 to 255.
    static std::vector<GlyphBitmap> rasterise(const std::string& typeface, int height, int first, int last);
};

} // namespace platform::ui
