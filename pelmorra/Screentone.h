#pragma once

#include "platform/ui/Image.h"

#include <array>
#include <cstdint>

// The eight screentone tiles: 8 x 8 1-bit patterns, one byte a row (top row
// first, leftmost pixel in the most significant bit, 1 white). Tile n is a
// grey of level 32n dithered with the 8 x 8 ordered (Bayer) matrix, so tile 0
// is solid black and tile n has 8n white pixels spread evenly.
class Screentone {
public:
    static constexpr int kCount = 8;
    using Tile = std::array<uint8_t, 8>;

    // n is clamped to 0..7.
    static Tile MakeTile(int n);

    // Whether the tile is white at image pixel (x, y), the tile repeating
    // from the frame's top left (brush origin 0, 0).
    static bool IsWhiteAt(const Tile& tile, int x, int y)
    {
        return (tile[static_cast<unsigned>(y) & 7] >> (7 - (static_cast<unsigned>(x) & 7))) & 1;
    }

    // The screentone bar's picture: 128 x 15, eight 16-pixel cells, cell n
    // filled like tile n (black and white).
    static constexpr int kCellWidth = 16;
    static constexpr int kCellHeight = 15;
    static platform::ui::Image MakeBarImage();
};
