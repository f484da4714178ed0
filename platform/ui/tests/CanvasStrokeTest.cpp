/*
 * Draws lines, polygons, gradients, blended boxes and text into small in-memory images and
 * compares the resulting pixels with counts and patterns worked out by hand. Each test makes an
 * image, wraps it in a Canvas, sets pen or brush and then paints, so settings must come before the
 * call that uses them. Where one image serves several checks it is filled anew in between, because
 * counts cover the whole image.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/tests/UiTestSupport.h"

#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Image;

namespace {

using imagepixels::Count;
using imagepixels::WhiteImage;

const Color kStrokeInk{200, 0, 0};
const Color kStrokeFill{0, 0, 200};

// The painted columns of row y, as a string of '#' and '.'.
std::string RowPattern(const Image& image, int y, int from, int to, Color ink)
{
    std::string pattern;
    for (int x = from; x < to; ++x)
        pattern += image.pixel(x, y) == ink ? '#' : '.';
    return pattern;
}

} // namespace

TEST(CanvasStroke, SegmentLeavesOutItsEndPointAtWidthZeroAndOne)
{
    for (int width : {0, 1}) {
        Image image = WhiteImage(20, 20);
        Canvas canvas(image);
        canvas.setPenColor(kStrokeInk);
        canvas.setPenWidth(width);
        // The start is painted and the end is not: columns 2 to 9, which is 8 pixels, with column
        // 10 left clear.
        canvas.segment(2, 5, 10, 5);
        EXPECT_EQ(RowPattern(image, 5, 0, 12, kStrokeInk), "..########..") << width;
        EXPECT_EQ(Count(image, kStrokeInk), 8) << width;
        // Drawn the other way it starts at 10 and stops short of 2.
        image.fill(Color::white());
        canvas.segment(10, 7, 2, 7);
        EXPECT_EQ(RowPattern(image, 7, 0, 12, kStrokeInk), "...########.") << width;
        // A zero-length segment paints nothing.
        image.fill(Color::white());
        canvas.segment(4, 4, 4, 4);
        EXPECT_EQ(Count(image, kStrokeInk), 0) << width;
    }
}

TEST(CanvasStroke, StylesFollowTheirPatterns)
{
    struct Case {
        Canvas::PenStyle style;
        int on;
        int off;
    };
    const Case cases[] = {
        {Canvas::PenStyle::Solid, 60, 0},
        {Canvas::PenStyle::Dashed, Canvas::kDashOn, Canvas::kDashOff},
        {Canvas::PenStyle::Dotted, Canvas::kDotOn, Canvas::kDotOff},
    };
    for (const Case& c : cases) {
        Image image = WhiteImage(70, 3);
        Canvas canvas(image);
        canvas.setPenColor(kStrokeInk);
        canvas.setPenStyle(c.style);
        // The segment starts at column 0, so a column number is also the number of steps into the
        // pattern.
        canvas.segment(0, 1, 60, 1);
        std::string expected;
        // A column is painted while its place within one period is below the "on" length. Solid
        // has 60 on and 0 off, so x % 60 < 60 holds for all 60 columns.
        for (int x = 0; x < 60; ++x)
            expected += x % (c.on + c.off) < c.on ? '#' : '.';
        EXPECT_EQ(RowPattern(image, 1, 0, 60, kStrokeInk), expected) << static_cast<int>(c.style);
    }
}

TEST(CanvasStroke, PolylinePaintsEachJointOnceAndLeavesOutTheLastPoint)
{
    Image image = WhiteImage(20, 20);
    Canvas canvas(image);
    canvas.setPenColor(kStrokeInk);
    // The first leg paints columns 2 to 7 of row 2 and the second rows 2 to 7 of column 8, giving
    // 6 + 6 = 12. The joint (8, 2) is the start of the second leg, so it is neither missing nor
    // counted twice.
    canvas.polyline({{2, 2}, {8, 2}, {8, 8}});
    EXPECT_EQ(image.pixel(8, 2), kStrokeInk);
    EXPECT_EQ(image.pixel(8, 7), kStrokeInk);
    EXPECT_EQ(image.pixel(8, 8), Color::white());
    EXPECT_EQ(Count(image, kStrokeInk), 12);
}

TEST(CanvasStroke, SegmentsDrawPairsAndIgnoreATrailingPoint)
{
    Image image = WhiteImage(20, 20);
    Canvas canvas(image);
    canvas.setPenColor(kStrokeInk);
    // Two pairs of 4 pixels each make 8. The fifth point has no partner and paints nothing.
    canvas.segments({{1, 1}, {5, 1}, {1, 3}, {1, 7}, {9, 9}});
    EXPECT_EQ(Count(image, kStrokeInk), 8);
    EXPECT_EQ(image.pixel(5, 1), Color::white());
    EXPECT_EQ(image.pixel(1, 7), Color::white());
    EXPECT_EQ(image.pixel(9, 9), Color::white());
}

TEST(CanvasStroke, PolygonFillsWithTheBrushAndOutlinesWithThePen)
{
    Image image = WhiteImage(30, 30);
    Canvas canvas(image);
    canvas.setPenColor(kStrokeInk);
    canvas.setBrushColor(kStrokeFill);
    // The polygon closes itself from the last point back to the first. Its outline includes column
    // 20 and row 20.
    canvas.polygon({{5, 5}, {20, 5}, {20, 20}, {5, 20}});
    // Every corner of the outline, the inside filled, outside untouched.
    for (const auto& [x, y] : {std::pair{5, 5}, {20, 5}, {20, 20}, {5, 20}})
        EXPECT_EQ(image.pixel(x, y), kStrokeInk) << x << "," << y;
    EXPECT_EQ(image.pixel(12, 12), kStrokeFill);
    EXPECT_EQ(image.pixel(4, 12), Color::white());
    EXPECT_EQ(image.pixel(21, 12), Color::white());
    // Each side is 20 - 5 = 15 steps and leaves its end corner to the next side, so the four
    // corners are counted once each.
    EXPECT_EQ(Count(image, kStrokeInk), 4 * 15);
}

TEST(CanvasStroke, GradientRunsFromTheLeftColourTowardsTheRight)
{
    Image image = WhiteImage(110, 4);
    Canvas canvas(image);
    const Color left{0, 100, 255};
    const Color right{255, 200, 0};
    // Right and bottom are excluded: the box covers columns 5 to 104 and rows 1 and 2, one hundred
    // columns in all.
    canvas.gradientRect(5, 1, 105, 3, left, right);
    EXPECT_EQ(image.pixel(5, 1), left);
    EXPECT_EQ(image.pixel(5, 2), left);
    const Color last = image.pixel(104, 1);
    // The last column is one step of a hundred short of the right colour.
    EXPECT_NEAR(last.red, right.red, 3);
    // At 99 of 100 steps red is about 252.5, green 199 and blue about 2.6, which explains the
    // tolerances of 3, 2 and 3.
    EXPECT_NEAR(last.green, right.green, 2);
    EXPECT_NEAR(last.blue, right.blue, 3);
    EXPECT_EQ(image.pixel(4, 1), Color::white());
    EXPECT_EQ(image.pixel(105, 1), Color::white());
    EXPECT_EQ(image.pixel(50, 0), Color::white());
    EXPECT_EQ(image.pixel(50, 3), Color::white());
    // Monotonic between the ends.
    for (int x = 6; x < 105; ++x)
        EXPECT_GE(image.pixel(x, 1).red, image.pixel(x - 1, 1).red) << x;
}

TEST(CanvasStroke, BlendRectangleMixesBorderAndFillAtTheAlpha)
{
    struct Case {
        std::uint8_t alpha;
    };
    for (const Case c : {Case{0}, Case{128}, Case{255}}) {
        Image image(20, 20);
        const Color under{10, 200, 40};
        image.fill(under);
        Canvas canvas(image);
        canvas.setPenColor(kStrokeInk);
        canvas.setBrushColor(kStrokeFill);
        canvas.blendRectangle(4, 4, 12, 12, c.alpha);
        auto mixed = [&](Color over) {
            // The exact mix, kept as a fraction. For alpha 128, red 200 over 10 gives (200 * 128 +
            // 10 * 127) / 255, about 105.4. The tolerance of 0.51 accepts the nearest whole value,
            // here 105. Alpha 0 gives the old colour and 255 the new one.
            auto channel = [&](int o, int u) { return (o * c.alpha + u * (255 - c.alpha)) / 255.0; };
            return std::tuple{channel(over.red, under.red), channel(over.green, under.green),
                              channel(over.blue, under.blue)};
        };
        // The box covers 4 to 11 both ways, so two opposite corners test the border and (8, 8) the
        // fill. Columns 3 and 12 lie just outside.
        for (const auto& [x, y, over] : {std::tuple{4, 4, kStrokeInk}, {11, 11, kStrokeInk}, {8, 8, kStrokeFill}}) {
            const auto [r, g, b] = mixed(over);
            const Color seen = image.pixel(x, y);
            EXPECT_NEAR(seen.red, r, 0.51) << int(c.alpha) << " at " << x << "," << y;
            EXPECT_NEAR(seen.green, g, 0.51) << int(c.alpha) << " at " << x << "," << y;
            EXPECT_NEAR(seen.blue, b, 0.51) << int(c.alpha) << " at " << x << "," << y;
        }
        EXPECT_EQ(image.pixel(3, 8), under);
        EXPECT_EQ(image.pixel(12, 8), under);
    }
}

class CanvasText : public UiTest {};

TEST_F(CanvasText, TenthsOfAPointGiveTheSameFontAsPoints)
{
    // 85 tenths are 8.5 points, a size that whole points could not express.
    const Font tenths = Font::fromPointTenths("Tahoma", 85);
    const Font points("Tahoma", 8.5);
    EXPECT_EQ(tenths.pixelSize(), points.pixelSize());
    EXPECT_EQ(tenths.points(), 8.5);
    EXPECT_TRUE(Font::fromPointTenths("Tahoma Bold", 70).bold());
}

TEST_F(CanvasText, UnclippedTextRunsOutOfItsBox)
{
    const Font font("Tahoma", 8.5);
    const std::string text = "Wide text";
    // The text is measured first so that the image has room for all of it, far beyond the 5 pixel
    // box.
    const int width = font.textExtent(text).width;
    Image image = WhiteImage(width + 20, 30);
    Canvas canvas(image);
    font.drawTextInBox(canvas, {0, 0, 5, 20}, text, Color::black(), Font::Align::Left, true, Font::Clipping::None);
    int beyond = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 5; x < image.width(); ++x)
            beyond += image.pixel(x, y) == Color::black();
    EXPECT_GT(beyond, 0);
    // Right-aligned and unclipped, the text ends at the box's right edge.
    image.fill(Color::white());
    font.drawTextInBox(canvas, {0, 0, width + 10, 20}, text, Color::black(), Font::Align::Right, false,
                       Font::Clipping::None);
    // Starting at the image width makes a drawing without black pixels fail the upper bound below.
    int inkLeft = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == Color::black())
                inkLeft = std::min(inkLeft, x);
    // The box is 10 wider than the text, so right-aligned text starts near column 10. The upper
    // bound allows for blank space before the first black pixel, up to the width of a "W".
    EXPECT_GE(inkLeft, 10);
    EXPECT_LT(inkLeft, 10 + font.textExtent("W").width);
}

TEST(CanvasStroke, FarCoordinatesPaintOnlyWhatCrossesTheImage)
{
    Image image = WhiteImage(20, 20);
    Canvas canvas(image);
    canvas.setPenColor(kStrokeInk);
    // The ends are 4,000,000,000 apart, more than a 32-bit int can hold, so a length computed in
    // int would overflow.
    canvas.segment(-2000000000, 3, 2000000000, 3);
    EXPECT_EQ(RowPattern(image, 3, 0, 20, kStrokeInk), std::string(20, '#'));
    image.fill(Color::white());
    // The slope is exactly one and the line passes through (0, 0), so clipping must leave the 20
    // pixels with x equal to y.
    canvas.segment(-1000000000, -1000000000, 1000000000, 1000000000);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(image.pixel(i, i), kStrokeInk) << i;
    EXPECT_EQ(Count(image, kStrokeInk), 20);
    // The pattern counts the steps outside the image too: a dotted line
    // from far left shows the same dots as one from its pattern's phase.
    image.fill(Color::white());
    canvas.setPenStyle(Canvas::PenStyle::Dotted);
    const int period = Canvas::kDotOn + Canvas::kDotOff;
    // The start lies a whole number of periods left of column 0, so the pattern begins afresh
    // there, just as in row 8.
    canvas.segment(-period * 1000000, 5, 20, 5);
    canvas.segment(0, 8, 20, 8);
    EXPECT_EQ(RowPattern(image, 5, 0, 20, kStrokeInk), RowPattern(image, 8, 0, 20, kStrokeInk));
}
