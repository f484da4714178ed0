#pragma once

#include <cstdint>
#include <vector>

namespace platform::ui {

// One character drawn as a 1-bit bitmap, ready for OpenGL's glBitmap: rows
// from the bottom up, each (width + 7) / 8 bytes with the leftmost pixel in
// the most significant bit. A character without ink (a space) has no rows.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    // Where the pen position lies, measured from the bitmap's lower-left
    // corner (glBitmap's xorig and yorig).
    float originX = 0.0f;
    float originY = 0.0f;
    // How far the pen moves to the right after the character.
    float advance = 0.0f;
    std::vector<std::uint8_t> bits;

    int bytesPerRow() const { return (width + 7) / 8; }
    // Whether the pixel at column x of row y (0 at the bottom) is set.
    bool isSet(int x, int y) const { return (bits[y * bytesPerRow() + x / 8] & (0x80 >> (x % 8))) != 0; }
};

} // namespace platform::ui
