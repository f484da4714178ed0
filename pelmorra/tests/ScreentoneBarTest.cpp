#include "pelmorra/Screentone.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::Color;

TEST(ScreentoneBarTest, EachCellIsFilledLikeItsTile)
{
    const platform::ui::Image bar = Screentone::MakeBarImage();
    ASSERT_EQ(bar.width(), 128);
    ASSERT_EQ(bar.height(), 15);
    for (int n = 0; n < Screentone::kCount; ++n) {
        const Screentone::Tile tile = Screentone::MakeTile(n);
        int white = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool isWhite = bar.pixel(16 * n + x, y) == Color::white();
                ASSERT_EQ(isWhite, Screentone::IsWhiteAt(tile, x, y)) << n << ": " << x << "," << y;
                white += isWhite;
            }
        // Two tiles across and nearly two down: between three and four
        // tiles' worth of the tile's 8n white pixels.
        const int perTile = 8 * n;
        EXPECT_GE(white, 3 * perTile) << n;
        EXPECT_LE(white, 4 * perTile) << n;
    }
    EXPECT_EQ(bar.pixel(0, 0), Color::black()) << "tile 0 is solid black";
}

} // namespace
