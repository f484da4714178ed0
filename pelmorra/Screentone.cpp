/*
 * Builds the dither tiles by comparing each matrix cell with a threshold that grows with the tile
 * number, and draws them side by side as the bar's picture.
 */
#include "pelmorra/Screentone.h"

#include <algorithm>

namespace {

// The classic recursive 8 x 8 ordered-dither matrix (values 0 to 63).
constexpr int kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

} // namespace

Screentone::Tile Screentone::MakeTile(int n)
{
    n = std::clamp(n, 0, kCount - 1);
    // Grey 32n of 256 lights 32n / 256 * 64 = 8n of the 64 cells.
    Tile tile{};
    // For n = 1 the threshold is 8; row 0 has 0 and 2 below it, at x = 0 and x = 4, which gives
    // the byte 0x88.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (kBayer[y][x] < 8 * n)
                tile[static_cast<size_t>(y)] |= static_cast<uint8_t>(0x80u >> x);
    return tile;
}

platform::ui::Image Screentone::MakeBarImage()
{
    platform::ui::Image image(kCount * kCellWidth, kCellHeight);
    for (int n = 0; n < kCount; ++n) {
        const Tile tile = MakeTile(n);
        // x counts within the cell, so each cell starts its pattern at the tile's left edge.
        for (int y = 0; y < kCellHeight; ++y)
            for (int x = 0; x < kCellWidth; ++x)
                image.setPixel(n * kCellWidth + x, y,
                               IsWhiteAt(tile, x, y) ? platform::ui::Color::white() : platform::ui::Color::black());
    }
    return image;
}
