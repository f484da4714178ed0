/*
 * Checks the drawing code pixel by pixel, by comparing small frames with pictures written as rows
 * of text. The tests cover the screentone tiles, the painter's lines, shapes and fills, and the
 * operations that merge, copy, stretch and tint whole frames. A painter draws on the frame it was
 * given with whatever pen and brush are set at that moment, so those calls come before the shape.
 * In frames and tiles alike, true stands for white and false for black.
 */
#include "pelmorra/FrameOps.h"
#include "pelmorra/FramePainter.h"
#include "pelmorra/Screentone.h"

#include "pelmorra/tests/FrameTestHelpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

using frametest::picture;
using Picture = std::vector<std::string>;

// A frame drawn from text rows ('#' black, '.' white).
CFrameBitmap frameOf(const Picture& rows)
{
    // The first row sets the width, so there must be at least one row and no later row may be
    // shorter.
    CFrameBitmap frame(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.SetPixel(x, y, rows[static_cast<size_t>(y)][static_cast<size_t>(x)] != '#');
    return frame;
}

TEST(ScreentoneTest, TilesGrowLighterFromSolidBlack)
{
    // Starts with no white dots, so the darkest tile passes the comparison with its predecessor.
    Screentone::Tile previous{};
    for (int n = 0; n < Screentone::kCount; ++n) {
        SCOPED_TRACE(n);
        const Screentone::Tile tile = Screentone::MakeTile(n);
        int white = 0;
        for (int y = 0; y < 8; ++y) {
            white += std::popcount(tile[static_cast<size_t>(y)]);
            // Every lighter tile keeps the white dots of the darker ones.
            EXPECT_EQ(tile[static_cast<size_t>(y)] & previous[static_cast<size_t>(y)], previous[static_cast<size_t>(y)]);
        }
        // Of the 64 dots in a tile, 8 more are white at each step: tile 0 has none, tile 3 has 24.
        EXPECT_EQ(white, 8 * n);
        previous = tile;
    }
    // A number past the last tile gives the last one.
    EXPECT_EQ(Screentone::MakeTile(99), Screentone::MakeTile(7));
    // Tile 1 lights the Bayer cells 0 to 7; the repeat starts at the frame's top left.
    const Screentone::Tile one = Screentone::MakeTile(1);
    EXPECT_TRUE(Screentone::IsWhiteAt(one, 0, 0));
    // (8,16) is (0,0) again, one tile to the right and two down.
    EXPECT_TRUE(Screentone::IsWhiteAt(one, 8, 16));
    EXPECT_FALSE(Screentone::IsWhiteAt(one, 1, 0));
    EXPECT_TRUE(Screentone::IsWhiteAt(one, 4, 4)); // Bayer value 1
}

// Draws one black line on a new white frame and returns it as text rows.
Picture line(ImagePoint from, ImagePoint to, int penWidth, int frameWidth, int frameHeight)
{
    CFrameBitmap frame(frameWidth, frameHeight);
    FramePainter painter(frame);
    painter.SetPen(penWidth, false);
    painter.MoveTo(from);
    painter.LineTo(to);
    return picture(frame);
}

TEST(FramePainterTest, LinesAndPenTips)
{
    struct Case {
        const char* name;
        ImagePoint from, to;
        int pen, w, h;
        Picture expected;
    };
    // A one-pixel pen leaves out the end point: (1,1) to (5,1) paints columns 1 to 4, and
    // backwards 5 to 2. Wider pens stamp their tip at both ends, so equal points give a dot. The
    // width 2 tip at (2,1) covers columns 1 to 2 and rows 0 to 1; width 3 from column 1 to 4
    // covers 0 to 5.
    const Case cases[] = {
        {"one pixel, last left out", {1, 1}, {5, 1}, 1, 6, 3, {"......", ".####.", "......"}},
        {"backwards", {5, 1}, {1, 1}, 1, 6, 3, {"......", "..####", "......"}},
        {"slanted", {0, 0}, {3, 2}, 1, 6, 3, {"#.....", ".##...", "......"}},
        {"zero length paints nothing", {2, 1}, {2, 1}, 1, 6, 3, {"......", "......", "......"}},
        {"clipped at the left", {-3, 1}, {2, 1}, 1, 6, 3, {"......", "##....", "......"}},
        {"width 2 dot reaches up and left", {2, 1}, {2, 1}, 2, 5, 4, {".##..", ".##..", ".....", "....."}},
        {"width 4 dot is round",
         {3, 3},
         {3, 3},
         4,
         7,
         6,
         {".......", "..##...", ".####..", ".####..", "..##...", "......."}},
        {"width 3 line keeps both ends", {1, 1}, {4, 1}, 3, 7, 3, {"######.", "######.", "######."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(line(c.from, c.to, c.pen, c.w, c.h), c.expected);
    }
}

TEST(FramePainterTest, JoinedOnePixelSegmentsCoverTheirCorners)
{
    CFrameBitmap frame(5, 4);
    FramePainter painter(frame);
    // No pen is set, so this also shows the default, one pixel and black. The first segment leaves
    // out (3,0), the second starts there and fills the corner, and (3,3) stays white as the end of
    // the last one.
    painter.MoveTo({0, 0});
    painter.LineTo({3, 0});
    painter.LineTo({3, 3});
    EXPECT_EQ(picture(frame), (Picture{"####.", "...#.", "...#.", "....."}));
}

TEST(FramePainterTest, Rectangles)
{
    {
        CFrameBitmap frame(6, 5);
        FramePainter painter(frame);
        // Right and bottom lie just outside: once sorted, 1 to 5 and 1 to 4 paint columns 1 to 4
        // and rows 1 to 3. Without a brush the inside is left alone.
        painter.Rectangle({5, 4, 1, 1}); // corners in any order
        EXPECT_EQ(picture(frame), (Picture{"......", ".####.", ".#..#.", ".####.", "......"}));
        painter.Rectangle({2, 2, 2, 4}); // empty: nothing
        EXPECT_EQ(picture(frame)[2], ".#..#.");
    }
    {
        CFrameBitmap frame(6, 5);
        FramePainter painter(frame);
        painter.SetPatternBrush(Screentone::MakeTile(0), false);
        painter.Rectangle({1, 1, 5, 4});
        EXPECT_EQ(picture(frame), (Picture{"......", ".####.", ".####.", ".####.", "......"}));
    }
    {
        // The right button: white outline, inverted screentone inside.
        CFrameBitmap frame(10, 10);
        // The frame starts black, so each white pixel found later was painted by the rectangle.
        frametest::fillPattern(frame, [](int, int) { return false; });
        const Screentone::Tile tile = Screentone::MakeTile(1);
        FramePainter painter(frame);
        painter.SetPen(1, true);
        painter.SetPatternBrush(tile, true);
        painter.Rectangle({0, 0, 10, 10});
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool border = x == 0 || y == 0 || x == 9 || y == 9;
                // Inverting swaps the tile's colours: inside the outline a pixel is white where
                // the tile is black.
                EXPECT_EQ(frame.GetPixel(x, y), border || !Screentone::IsWhiteAt(tile, x, y)) << x << "," << y;
            }
    }
}

TEST(FramePainterTest, HugeShapesDrawOnlyWhatReachesTheFrame)
{
    // Boxes of a million pixels a side: drawing must stay with the frame's
    // pixels (a drag may end far outside the window).
    CFrameBitmap frame(6, 5);
    FramePainter painter(frame);
    painter.SetSolidBrush(false);
    // Only the bottom edge crosses the frame. It is excluded, so row 2 is the last one painted.
    painter.Rectangle({-1000000, -1000000, 1000000, 3});
    EXPECT_EQ(picture(frame), (Picture{"######", "######", "######", "......", "......"}));

    CFrameBitmap ring(6, 5);
    // The outline runs far outside and no brush is set, so the frame stays white.
    FramePainter(ring).Ellipse({-1000000, -1000000, 1000000, 1000000});
    EXPECT_EQ(picture(ring), (Picture{"......", "......", "......", "......", "......"}));
}

TEST(FramePainterTest, Ellipses)
{
    CFrameBitmap hollow(5, 5);
    FramePainter(hollow).Ellipse({0, 0, 5, 5});
    EXPECT_EQ(picture(hollow), (Picture{".###.", "#...#", "#...#", "#...#", ".###."}));

    CFrameBitmap filled(7, 5);
    FramePainter painter(filled);
    painter.SetSolidBrush(false);
    painter.Ellipse({1, 0, 6, 5});
    EXPECT_EQ(picture(filled), (Picture{"..###..", ".#####.", ".#####.", ".#####.", "..###.."}));

    CFrameBitmap even(6, 4);
    FramePainter(even).Ellipse({1, 0, 5, 4}); // an even box gives a rounded square
    EXPECT_EQ(picture(even), (Picture{"..##..", ".#..#.", ".#..#.", "..##.."}));

    CFrameBitmap flat(5, 3);
    FramePainter(flat).Ellipse({0, 1, 5, 2}); // one pixel high: a line
    EXPECT_EQ(picture(flat), (Picture{".....", "#####", "....."}));
    FramePainter(flat).Ellipse({2, 2, 2, 2});
    EXPECT_EQ(picture(flat)[2], ".....");
}

TEST(FramePainterTest, FilledPolygonIncludesItsOutline)
{
    CFrameBitmap frame(6, 6);
    FramePainter painter(frame);
    painter.SetSolidBrush(false);
    // Polygon corners are painted themselves: (4,4) turns black, whereas a Rectangle with those
    // bounds would stop at 3.
    const ImagePoint square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    painter.Polygon(square);
    EXPECT_EQ(picture(frame), (Picture{"......", ".####.", ".####.", ".####.", ".####.", "......"}));

    CFrameBitmap tri(7, 4);
    FramePainter p2(tri);
    p2.SetSolidBrush(false);
    const ImagePoint triangle[] = {{0, 0}, {6, 0}, {0, 3}};
    p2.Polygon(triangle);
    EXPECT_EQ(picture(tri), (Picture{"#######", "######.", "####...", "##....."}));
}

TEST(FramePainterTest, FloodFillStopsAtTheBorderColour)
{
    CFrameBitmap ring = frameOf({"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", "#######"});
    FramePainter painter(ring);
    painter.SetPatternBrush(Screentone::MakeTile(0), false);
    // The second argument is the border colour, black here. The fill runs round the corridor but
    // can't cross the inner ring, so the centre (3,3) stays white.
    EXPECT_TRUE(painter.FloodFill({1, 1}, false));
    EXPECT_EQ(picture(ring), (Picture{"#######", "#######", "#######", "###.###", "#######", "#######", "#######"}));
    const Picture before = picture(ring);
    // A start on the border colour or outside the 7 x 7 frame returns false and paints nothing.
    EXPECT_FALSE(painter.FloodFill({0, 0}, false)); // already the border colour
    EXPECT_FALSE(painter.FloodFill({-1, 3}, false));
    EXPECT_FALSE(painter.FloodFill({3, 7}, false));
    EXPECT_EQ(picture(ring), before);

    // A one-pixel diagonal holds the fill back.
    CFrameBitmap diagonal = frameOf({"..#.", ".#..", "#...", "...."});
    FramePainter p2(diagonal);
    p2.SetSolidBrush(false);
    // The fill spreads sideways and up or down, not across corners; otherwise it would slip from
    // (1,0) to (2,1).
    EXPECT_TRUE(p2.FloodFill({0, 0}, false));
    EXPECT_EQ(picture(diagonal), (Picture{"###.", "##..", "#...", "...."}));

    // The pattern is laid from the frame's origin, not from the start pixel.
    CFrameBitmap open(16, 8);
    FramePainter p3(open);
    const Screentone::Tile tile = Screentone::MakeTile(4);
    p3.SetPatternBrush(tile, false);
    // The tile holds black dots, the border colour, yet the whole frame is reached: dots laid by
    // the fill itself must not stop it. The start (13,5) is no tile corner, so a shifted pattern
    // would show.
    EXPECT_TRUE(p3.FloodFill({13, 5}, false));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(open.GetPixel(x, y), Screentone::IsWhiteAt(tile, x, y));
}

TEST(FrameOpsTest, MergeAndAnd)
{
    const CFrameBitmap previous = frameOf({"####...."});
    const CFrameBitmap current = frameOf({"##..##.."});
    const CFrameBitmap next = frameOf({"#.#.#.#."});
    // The eight columns hold every mix of the three frames. The result is black where current is
    // black, or where previous is black and next is white: column 3 stays, column 2 goes.
    EXPECT_EQ(picture(FrameOps::Merge(previous, current, next)), (Picture{"##.###.."}));

    CFrameBitmap target = current;
    // White is true, so the And keeps white only where both frames are white, and the black parts
    // add up.
    FrameOps::AndInto(target, next);
    EXPECT_EQ(picture(target), (Picture{"###.###."}));
    EXPECT_THROW(FrameOps::AndInto(target, CFrameBitmap(9, 1)), std::invalid_argument);
}

TEST(FrameOpsTest, CopyFillAndStretch)
{
    CFrameBitmap black = frameOf({"####", "####", "####", "####"});
    // The area reaches one pixel beyond the top left; what lies outside the source comes out
    // white.
    EXPECT_EQ(picture(FrameOps::CopyArea(black, {-1, -1, 2, 2})), (Picture{"...", ".##", ".##"}));
    // Clipped to the frame, this clears columns 2 and 3 of rows 0 and 1.
    FrameOps::FillWhite(black, {2, -5, 9, 2});
    EXPECT_EQ(picture(black), (Picture{"##..", "##..", "####", "####"}));

    const CFrameBitmap source = frameOf({"#.#."});
    CFrameBitmap doubled(8, 2);
    FrameOps::Stretch(source, {0, 0, 4, 1}, doubled, {0, 0, 8, 2});
    EXPECT_EQ(picture(doubled), (Picture{"##..##..", "##..##.."}));
    CFrameBitmap clipped(4, 1);
    // The doubled row would be ##..##.. starting at column -2, so the frame shows its columns 2 to
    // 5.
    FrameOps::Stretch(source, {0, 0, 4, 1}, clipped, {-2, 0, 6, 1});
    EXPECT_EQ(picture(clipped), (Picture{"..##"}));
    CFrameBitmap halved(2, 1);
    // Each target pixel covers two source pixels, one black and one white, and black wins.
    FrameOps::Stretch(source, {0, 0, 4, 1}, halved, {0, 0, 2, 1});
    EXPECT_EQ(picture(halved), (Picture{"##"}));
}

TEST(FrameOpsTest, TintAndCombine)
{
    using platform::ui::Color;
    const CFrameBitmap frame = frameOf({"#.", ".#"});
    platform::ui::Image image;
    // The image is still empty here and takes its size from the frame. Black pixels get the
    // colour, white ones stay white.
    FrameOps::Tint(frame, Color{154, 154, 205}, image, false);
    ASSERT_EQ(image.width(), 2);
    EXPECT_EQ(image.pixel(0, 0), (Color{154, 154, 205}));
    EXPECT_EQ(image.pixel(1, 0), Color::white());
    // With true the tint is joined to the picture already there by a bitwise And per channel.
    // Where both are coloured, 154 & 205 gives 136; where one is white, the other colour is kept.
    FrameOps::Tint(frameOf({"##", ".."}), Color{205, 154, 154}, image, true);
    EXPECT_EQ(image.pixel(0, 0), (Color{154 & 205, 154, 205 & 154}));
    EXPECT_EQ(image.pixel(1, 0), (Color{205, 154, 154}));
    EXPECT_EQ(image.pixel(0, 1), Color::white());
    EXPECT_EQ(image.pixel(1, 1), (Color{154, 154, 205}));
}

} // namespace
