/*
 * Checks the timeline's drawing helpers by the pixels they leave on small images, and the pen and
 * brush cache by its counts and by the canvas state it sets. The box, line and gradient tests draw
 * once or twice and then count or sample pixels, with right and bottom edges taken as exclusive.
 * In the cache, line points are gathered in one batch per pen and drawn together by a flush, which
 * a recording canvas makes visible as calls. Colours given as integers hold red in the lowest
 * byte, so 0x0000FF is red.
 */
#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/GdiObjectCache.h"
#include "base/core/persist/Color.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MultiTrackView::CanvasPen;
using MultiTrackView::GdiObjectCache;
using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;

namespace {

// The same red in the two forms the tests need: floats for the helpers' arguments and bytes for
// comparing pixels.
const QX::Color kBoxRed(1.0f, 0.0f, 0.0f, 1.0f);
const Color kDeviceRed{255, 0, 0};

// A canvas that notes every batch of segments it is given.
class RecordingCanvas : public Canvas {
public:
    using Canvas::Canvas;

    struct Call {
        std::uint32_t colour;
        PenStyle style;
        // Two points make one segment, so 6 points mean three segments.
        std::size_t points;
    };
    void segments(const std::vector<Point>& points) override
    {
        // The pen is read at the moment of the call, because a flush changes it between batches.
        // The base call still draws, so pixel checks work on this canvas too.
        calls.push_back({penColor().toBgr(), penStyle(), points.size()});
        Canvas::segments(points);
    }
    std::vector<Call> calls;
};

// Counts exact matches only, so a pixel blended to another shade outside the rectangle would not
// be found.
int PaintedOutside(const Image& image, const ClientRect& rect, Color colour)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!rect.contains({x, y}) && image.pixel(x, y) == colour)
                ++painted;
    return painted;
}

} // namespace

TEST(DrawBox, OutlineStylesRunOnePixelInsideTheRightAndBottomEdges)
{
    const ClientRect rect{2, 3, 62, 43};
    // The rectangle is 60 by 40. Adding up the four sides counts each corner twice, so 4 is taken
    // off: 2 * 100 - 4 = 196.
    const int perimeter = 2 * (60 + 40) - 4;
    struct Case {
        int style;
        bool gaps;
    };
    // The solid run also lands in dottedCount. The dotted run comes last and overwrites it, so the
    // order of the cases matters for the comparison at the end.
    int dashedCount = 0, dottedCount = 0;
    for (const Case c : {Case{MultiTrackView::Solid, false}, Case{MultiTrackView::Dashed, true},
                         Case{MultiTrackView::Dotted, true}}) {
        Image image = imagepixels::WhiteImage(70, 50);
        Canvas canvas(image);
        MultiTrackView::drawBox(canvas, rect, kBoxRed, 1, c.style);
        const int painted = imagepixels::Count(image, kDeviceRed);
        EXPECT_EQ(image.pixel(2, 3), kDeviceRed) << c.style;
        EXPECT_EQ(PaintedOutside(image, rect, kDeviceRed), 0) << c.style;
        EXPECT_EQ(image.pixel(30, 20), Color::white()) << c.style;
        // The exact number depends on the dash pattern, so only a range is required: more than 196
        // / 3 = 65 pixels and fewer than 196.
        if (c.gaps) {
            EXPECT_LT(painted, perimeter) << c.style;
            EXPECT_GT(painted, perimeter / 3) << c.style;
        } else {
            EXPECT_EQ(painted, perimeter);
            // The last pixel inside the rectangle, one left of 62 and one above 43, is part of the
            // outline.
            EXPECT_EQ(image.pixel(61, 42), kDeviceRed);
        }
        (c.style == MultiTrackView::Dashed ? dashedCount : dottedCount) = painted;
        // The pen the canvas had is back.
        EXPECT_EQ(canvas.penColor(), Color::black()) << c.style;
        EXPECT_EQ(canvas.penStyle(), Canvas::PenStyle::Solid) << c.style;
    }
    EXPECT_NE(dashedCount, dottedCount);
}

// With alpha 0.5 the byte alpha is 127 (127.5 cut off), so red becomes 255 * 127 / 255 = 127 and
// green 200 * 128 / 255, about 100.4. A tolerance of 0.51 accepts rounding to the nearest byte and
// little more.
TEST(DrawBox, OpaqueBlockFillsWithItsBorderAndTranslucentBlendsAtItsAlpha)
{
    struct Case {
        float alpha;
        int byteAlpha; // the colour's alpha × 255, truncated
    };
    const ClientRect rect{5, 5, 25, 15};
    for (const Case c : {Case{1.0f, 255}, Case{0.5f, 127}, Case{0.2f, 51}}) {
        Image image(30, 20);
        // The background differs from the box colour in all three channels, so each of them shows
        // whether the blend is right.
        const Color under{0, 200, 100};
        image.fill(under);
        Canvas canvas(image);
        MultiTrackView::drawBox(canvas, rect, QX::Color(1.0f, 0.0f, 0.0f, c.alpha), 0, MultiTrackView::Block);
        auto blended = [&](int over, int below) { return (over * c.byteAlpha + below * (255 - c.byteAlpha)) / 255.0; };
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) {
                const Color seen = image.pixel(x, y);
                ASSERT_NEAR(seen.red, blended(255, under.red), 0.51) << c.alpha << " at " << x << "," << y;
                ASSERT_NEAR(seen.green, blended(0, under.green), 0.51) << c.alpha << " at " << x << "," << y;
                ASSERT_NEAR(seen.blue, blended(0, under.blue), 0.51) << c.alpha << " at " << x << "," << y;
            }
        // One pixel beyond the left, right and bottom edges the background has to be intact; 25
        // and 15 are themselves outside.
        EXPECT_EQ(image.pixel(4, 10), under) << c.alpha;
        EXPECT_EQ(image.pixel(25, 10), under) << c.alpha;
        EXPECT_EQ(image.pixel(10, 15), under) << c.alpha;
    }
}

// Covers zero width and zero height, each opaque and translucent. The border width is 1, so an
// empty rectangle must not leave even a border line: all 20 * 20 = 400 pixels stay white.
TEST(DrawBox, EmptyRectanglesDrawNothing)
{
    for (const float alpha : {1.0f, 0.5f})
        for (const ClientRect rect : {ClientRect{5, 5, 5, 15}, ClientRect{5, 5, 15, 5}}) {
            Image image = imagepixels::WhiteImage(20, 20);
            Canvas canvas(image);
            MultiTrackView::drawBox(canvas, rect, QX::Color(1.0f, 0.0f, 0.0f, alpha), 1, MultiTrackView::Block);
            EXPECT_EQ(imagepixels::Count(image, Color::white()), 400) << alpha;
        }
}

// From x = 1 to x = 11 the pixels 1 to 10 are painted, ten in all.
TEST(DrawLine, LeavesOutTheEndPointAndDrawsNothingForAnUnknownStyle)
{
    Image image = imagepixels::WhiteImage(20, 5);
    Canvas canvas(image);
    MultiTrackView::drawLine(canvas, {1, 2}, {11, 2}, kBoxRed, 1, MultiTrackView::Solid);
    EXPECT_EQ(imagepixels::Count(image, kDeviceRed), 10);
    EXPECT_EQ(image.pixel(11, 2), Color::white());
    // Drawn on another line than the first one, since painting over the same red pixels would not
    // change the count.
    MultiTrackView::drawLine(canvas, {1, 4}, {11, 4}, kBoxRed, 1, 7);
    EXPECT_EQ(imagepixels::Count(image, kDeviceRed), 10);
}

TEST(DrawGradientRect, RunsFromTheLeftColourToTheRight)
{
    Image image = imagepixels::WhiteImage(120, 6);
    Canvas canvas(image);
    const std::uint32_t left = 0x0000FF;  // red
    const std::uint32_t right = 0xFF0000; // blue
    MultiTrackView::drawGradientRect(canvas, {10, 1, 110, 5}, left, right);
    EXPECT_EQ(image.pixel(10, 1), Color::fromBgr(left));
    EXPECT_EQ(image.pixel(10, 4), Color::fromBgr(left));
    const Color last = image.pixel(109, 2);
    // The end colour is only approached: over 100 columns each step is about 2.55, so the last
    // column may be that far from pure blue. The left column has to match exactly.
    EXPECT_NEAR(last.blue, 255, 3);
    EXPECT_NEAR(last.red, 0, 3);
    EXPECT_EQ(image.pixel(9, 2), Color::white());
    EXPECT_EQ(image.pixel(110, 2), Color::white());
    EXPECT_EQ(image.pixel(50, 0), Color::white());
    EXPECT_EQ(image.pixel(50, 5), Color::white());
}

TEST(NormaliseRect, OrdersEachPair)
{
    struct Case {
        float x1, y1, x2, y2;
    };
    // The four cases are the four ways to name two opposite corners, so x and y have to be ordered
    // independently of each other.
    for (const Case c : {Case{5, 7, 1, 2}, Case{1, 2, 5, 7}, Case{1, 7, 5, 2}, Case{5, 2, 1, 7}}) {
        const MultiTrackView::FloatRect r = MultiTrackView::normaliseRect(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(r.left, 1.0f);
        EXPECT_EQ(r.top, 2.0f);
        EXPECT_EQ(r.right, 5.0f);
        EXPECT_EQ(r.bottom, 7.0f);
    }
}

TEST(GdiObjectCache, KeepsOnePenPerColourWidthAndStyleAndOneBrushPerColour)
{
    Image image(4, 4);
    Canvas canvas(image);
    GdiObjectCache cache;
    canvas.setPenColor(Color{1, 2, 3});
    // Selecting returns the pen the canvas had, so a caller can put it back.
    const CanvasPen before = cache.selectPen(canvas, 0x0000FF, 2, true);
    EXPECT_EQ(before.colour, Color({1, 2, 3}).toBgr());
    EXPECT_EQ(canvas.penColor(), kDeviceRed);
    EXPECT_EQ(canvas.penWidth(), 2);
    EXPECT_EQ(canvas.penStyle(), Canvas::PenStyle::Dotted);
    // The same colour, width and flag again must not add a pen. The three calls after it change
    // one property each, which makes four.
    cache.selectPen(canvas, 0x0000FF, 2, true);
    EXPECT_EQ(cache.penCount(), 1u);
    cache.selectPen(canvas, 0x0000FF, 2, false);
    cache.selectPen(canvas, 0x0000FF, 1, true);
    cache.selectPen(canvas, 0x0000FE, 2, true);
    EXPECT_EQ(cache.penCount(), 4u);

    canvas.setBrushColor(Color{9, 9, 9});
    EXPECT_EQ(cache.selectBrush(canvas, 0x00FF00), Color({9, 9, 9}).toBgr());
    EXPECT_EQ(canvas.brushColor(), (Color{0, 255, 0}));
    cache.selectBrush(canvas, 0x00FF00);
    cache.selectBrush(canvas, 0x00FF01);
    EXPECT_EQ(cache.brushCount(), 2u);
}

TEST(GdiObjectCache, PenKeysDifferForEveryColourWidthAndFlag)
{
    const std::int64_t base = GdiObjectCache::penKey(0xFFFFFF, 1, false);
    EXPECT_NE(base, GdiObjectCache::penKey(0xFFFFFF, 1, true));
    EXPECT_NE(base, GdiObjectCache::penKey(0xFFFFFF, 2, false));
    EXPECT_NE(base, GdiObjectCache::penKey(0xFFFFFE, 1, false));
    // Width 256 would match width 0 if the key kept only eight bits of it. The next pair would
    // match if a full colour or the flag ran over into the width.
    EXPECT_NE(GdiObjectCache::penKey(0, 256, false), GdiObjectCache::penKey(0, 0, false));
    EXPECT_NE(GdiObjectCache::penKey(0xFFFFFF, 0, true), GdiObjectCache::penKey(0, 1, false));
}

TEST(GdiObjectCache, BatchesThatDifferOnlyInTheDottedFlagDrawWithDifferentPens)
{
    Image image = imagepixels::WhiteImage(40, 6);
    Canvas canvas(image);
    GdiObjectCache cache;
    // Both references are used after the second lookup, so asking for a new batch must not
    // invalidate one handed out earlier.
    GdiObjectCache::LineBatch& solid = cache.lineBatch(0x0000FF, 1, false);
    GdiObjectCache::LineBatch& dotted = cache.lineBatch(0x0000FF, 1, true);
    EXPECT_NE(&solid, &dotted);
    solid.addPoint(0, 1);
    solid.addPoint(30, 1);
    dotted.addPoint(0, 4);
    dotted.addPoint(30, 4);
    cache.flushBatches(canvas);
    int solidRow = 0, dottedRow = 0;
    for (int x = 0; x < 40; ++x) {
        solidRow += image.pixel(x, 1) == kDeviceRed;
        dottedRow += image.pixel(x, 4) == kDeviceRed;
    }
    // The end point is left out, so a segment from 0 to 30 paints 30 pixels. The dotted one has to
    // paint some of them but not all.
    EXPECT_EQ(solidRow, 30);
    EXPECT_GT(dottedRow, 0);
    EXPECT_LT(dottedRow, 30);
}

TEST(GdiObjectCache, EachPensBatchIsFlushedOncePerPaint)
{
    Image image = imagepixels::WhiteImage(50, 50);
    RecordingCanvas canvas(image);
    canvas.setPenColor(Color{7, 7, 7});
    GdiObjectCache cache;
    // First paint: segments of two pens, asked for in turns.
    cache.clearBatches();
    // The pens alternate, yet the flush has to make one call per pen with 3 * 2 = 6 points, and
    // afterwards give the canvas its own pen back.
    for (int i = 0; i < 3; ++i) {
        GdiObjectCache::LineBatch& red = cache.lineBatch(0x0000FF, 1, false);
        red.addPoint(0, i);
        red.addPoint(10, i);
        GdiObjectCache::LineBatch& green = cache.lineBatch(0x00FF00, 1, false);
        green.addPoint(0, 10 + i);
        green.addPoint(10, 10 + i);
    }
    cache.flushBatches(canvas);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0].colour, 0x0000FFu);
    EXPECT_EQ(canvas.calls[0].points, 6u);
    EXPECT_EQ(canvas.calls[1].colour, 0x00FF00u);
    EXPECT_EQ(canvas.calls[1].points, 6u);
    EXPECT_EQ(canvas.penColor(), (Color{7, 7, 7}));

    // Second paint: only the green pen has segments; the red one is skipped.
    canvas.calls.clear();
    // Clearing empties the batches but keeps them, which is why batchCount is still 2 at the end
    // although only green was asked for again.
    cache.clearBatches();
    GdiObjectCache::LineBatch& green = cache.lineBatch(0x00FF00, 1, false);
    green.addPoint(0, 20);
    green.addPoint(10, 20);
    cache.flushBatches(canvas);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].colour, 0x00FF00u);
    EXPECT_EQ(canvas.calls[0].points, 2u);
    EXPECT_EQ(cache.batchCount(), 2u);
}

TEST(GdiObjectCache, LoosePointsDrawInOneCallWithTheOnePixelSolidPen)
{
    Image image = imagepixels::WhiteImage(20, 20);
    RecordingCanvas canvas(image);
    canvas.setPenWidth(5);
    GdiObjectCache cache;
    // Without points the flush must not reach the canvas at all, not even with an empty list.
    cache.flushLoosePoints(canvas, 0x0000FF);
    EXPECT_TRUE(canvas.calls.empty());
    // Taken in pairs, the points give two separate segments of 5 pixels each, 10 in total. The
    // canvas pen is 5 wide, so that count holds only if the flush switches to width 1, and the old
    // width has to be back afterwards.
    cache.loosePoints() = {{1, 1}, {6, 1}, {1, 3}, {1, 8}};
    cache.flushLoosePoints(canvas, 0x0000FF);
    ASSERT_EQ(canvas.calls.size(), 1u);
    EXPECT_EQ(canvas.calls[0].style, Canvas::PenStyle::Solid);
    EXPECT_EQ(imagepixels::Count(image, kDeviceRed), 10);
    EXPECT_EQ(canvas.penWidth(), 5);
    cache.clearLoosePoints();
    EXPECT_TRUE(cache.loosePoints().empty());
}
