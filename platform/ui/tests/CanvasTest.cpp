/*
 * Checks dots, lines, ellipses, rectangles, fills and image copies pixel by pixel, including
 * coordinates far outside the image. Lines take their start from moveTo and their end from lineTo,
 * which paints both, while boxes leave out their right and bottom edges. Comparing the set of
 * colours in an image with the exact pen, brush and background colours shows that no blended edge
 * pixels appear. Expected counts are written as sums that follow the shape's geometry.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::Image;

namespace {

using imagepixels::Colours;
using imagepixels::Count;
using imagepixels::WhiteImage;

const Color kRed{255, 0, 0};
const Color kGreen{0, 255, 0};
const Color kWhite = Color::white();

// Width of the painted run on row y, and its first column.
std::pair<int, int> RowRun(const Image& image, int y, Color color)
{
    // first stays -1 when the colour is absent. count takes in every match in the row, so it
    // equals the length of a run only if the run has no gaps.
    int first = -1, count = 0;
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == color) {
            if (first < 0)
                first = x;
            ++count;
        }
    return {first, count};
}

} // namespace

TEST(Canvas, DotIsARoundDiscOfThePenWidth)
{
    for (int width : {4, 5, 7, 10}) {
        Image image = WhiteImage(30, 30);
        Canvas canvas(image);
        canvas.setPenColor(kRed);
        canvas.setPenWidth(width);
        canvas.moveTo(15, 15);
        canvas.lineTo(15, 15);
        // Exactly `width` pixels across its middle row and column.
        const int middle = width % 2 ? 15 : 14;
        // An even disc has no single middle pixel: width 4 covers 13 to 16, and 14 is one of its
        // two middle rows. Width 5 covers 13 to 17 with 15 in the middle.
        EXPECT_EQ(RowRun(image, middle, kRed).second, width) << width;
        EXPECT_EQ(RowRun(image, 15, kRed).first, 15 - width / 2) << width;
        int column = 0;
        for (int y = 0; y < 30; ++y)
            column += image.pixel(middle, y) == kRed;
        EXPECT_EQ(column, width) << width;
        // Round, not square: the corners of the bounding box stay clear.
        EXPECT_EQ(image.pixel(15 - width / 2, 15 - width / 2), kWhite) << width;
        // A disc fills about 0.79 of its bounding square, so its count must lie between half the
        // square and all of it. For width 5 that means more than 12 and fewer than 25.
        EXPECT_LT(Count(image, kRed), width * width) << width;
        EXPECT_GT(Count(image, kRed), width * width / 2) << width;
        EXPECT_EQ(Colours(image), (std::set<std::uint32_t>{kRed.toBgr(), kWhite.toBgr()}));
    }
}

TEST(Canvas, ThinZeroLengthLineMarksOnePixel)
{
    Image image = WhiteImage(5, 5);
    Canvas canvas(image);
    canvas.setPenColor(kRed);
    canvas.moveTo(2, 3);
    canvas.lineTo(2, 3);
    // lineTo includes its end point, so even a line without length leaves a mark, whereas
    // Canvas::segment would paint nothing.
    EXPECT_EQ(Count(image, kRed), 1);
    EXPECT_EQ(image.pixel(2, 3), kRed);
}

TEST(Canvas, LinesTakeOnlyThePenColourAndItsWidth)
{
    struct Case { int width; int expectedRows; };
    for (Case c : {Case{1, 1}, Case{3, 3}, Case{6, 6}}) {
        Image image = WhiteImage(40, 20);
        Canvas canvas(image);
        canvas.setPenColor(kRed);
        canvas.setPenWidth(c.width);
        canvas.moveTo(10, 10);
        canvas.lineTo(30, 10);
        int rows = 0;
        // Column 20 is halfway along the line, where the end caps can't affect the thickness.
        for (int y = 0; y < 20; ++y)
            rows += image.pixel(20, y) == kRed;
        EXPECT_EQ(rows, c.expectedRows) << c.width;
        EXPECT_EQ(image.pixel(10, 10), kRed) << c.width;
        EXPECT_EQ(image.pixel(30, 10), kRed) << c.width;
        // The cap reaches at most half the pen width past the end; for width 6 the column tested
        // is 30 + 3 + 1 = 34.
        EXPECT_EQ(image.pixel(30 + c.width / 2 + 1, 10), kWhite);
        EXPECT_EQ(Colours(image), (std::set<std::uint32_t>{kRed.toBgr(), kWhite.toBgr()}));
    }
    // A diagonal line with a wide pen is round-capped and has no antialiasing.
    Image image = WhiteImage(40, 40);
    Canvas canvas(image);
    canvas.setPenColor(kRed);
    canvas.setPenWidth(7);
    canvas.moveTo(5, 5);
    canvas.lineTo(30, 22);
    canvas.lineTo(8, 35);
    EXPECT_EQ(Colours(image), (std::set<std::uint32_t>{kRed.toBgr(), kWhite.toBgr()}));
    EXPECT_EQ(image.pixel(30, 22), kRed);
    EXPECT_EQ(image.pixel(8, 35), kRed);
}

TEST(Canvas, EllipseIsBrushInsidePenOutline)
{
    Image image = WhiteImage(30, 30);
    Canvas canvas(image);
    canvas.setPenColor(kRed);
    canvas.setBrushColor(kGreen);
    canvas.setPenWidth(1);
    canvas.ellipse(5, 5, 25, 25);
    // The box excludes its right and bottom edges.
    EXPECT_EQ(RowRun(image, 15, kRed).first, 5);
    EXPECT_EQ(image.pixel(24, 15), kRed);
    EXPECT_EQ(image.pixel(25, 15), kWhite);
    EXPECT_EQ(image.pixel(15, 5), kRed);
    EXPECT_EQ(image.pixel(15, 24), kRed);
    EXPECT_EQ(image.pixel(15, 15), kGreen);
    EXPECT_EQ(image.pixel(5, 5), kWhite); // outside the circle
    EXPECT_EQ(Colours(image), (std::set<std::uint32_t>{kRed.toBgr(), kGreen.toBgr(), kWhite.toBgr()}));

    // A wide pen straddles the outline.
    Image wide = WhiteImage(30, 30);
    Canvas wideCanvas(wide);
    wideCanvas.setPenColor(kRed);
    wideCanvas.setPenWidth(5);
    wideCanvas.ellipse(5, 5, 25, 25);
    // Width 5 centred on the outline at column 5 covers columns 3 to 7, so column 8 already shows
    // the inside.
    EXPECT_EQ(RowRun(wide, 15, kRed).first, 3);
    EXPECT_EQ(wide.pixel(7, 15), kRed);
    EXPECT_EQ(wide.pixel(8, 15), kWhite); // default brush
    EXPECT_EQ(wide.pixel(15, 15), kWhite);
}

TEST(Canvas, RectanglesAndFills)
{
    Image image = WhiteImage(20, 20);
    Canvas canvas(image);
    canvas.setBrushColor(kGreen);
    // Columns 2 to 5 and rows 3 and 4 are filled, 4 * 2 = 8 pixels.
    canvas.fillRect(2, 3, 6, 5);
    EXPECT_EQ(Count(image, kGreen), 8);
    EXPECT_EQ(image.pixel(2, 3), kGreen);
    EXPECT_EQ(image.pixel(5, 4), kGreen);
    EXPECT_EQ(image.pixel(6, 4), kWhite);
    // Rows -5 to 0 are asked for, of which only row 0 exists. It adds 20 pixels and doesn't touch
    // the earlier rectangle.
    canvas.fillRect(-5, -5, 100, 1); // clipped
    EXPECT_EQ(Count(image, kGreen), 8 + 20);

    Image box = WhiteImage(20, 20);
    Canvas boxCanvas(box);
    boxCanvas.setPenColor(kRed);
    boxCanvas.setBrushColor(kGreen);
    boxCanvas.rectangle(2, 2, 12, 8);
    // The box is 10 by 6: two full rows of 10 plus two side pixels in each of the 4 rows between.
    // That leaves 8 * 4 for the brush.
    EXPECT_EQ(Count(box, kRed), 2 * 10 + 2 * 4);
    EXPECT_EQ(Count(box, kGreen), 8 * 4);
    EXPECT_EQ(box.pixel(11, 7), kRed);
    EXPECT_EQ(box.pixel(12, 7), kWhite);
}

TEST(Canvas, DrawAndStretchDrawCopyPixelsWithoutBlending)
{
    Image source(2, 2);
    source.setPixel(0, 0, kRed);
    source.setPixel(1, 0, kGreen);
    source.setPixel(0, 1, kWhite);
    source.setPixel(1, 1, (Color{0, 0, 255}));

    Image target = WhiteImage(6, 6);
    Canvas canvas(target);
    // The source's lower row lands on row 0: white at column 4 and blue at column 5. Just one of
    // the 36 pixels changes colour, hence 35 white ones.
    canvas.draw(4, -1, source); // clipped to the bottom row
    EXPECT_EQ(target.pixel(5, 0), (Color{0, 0, 255}));
    EXPECT_EQ(Count(target, kWhite), 35);
    EXPECT_EQ(target.pixel(4, 0), kWhite);
    canvas.draw(1, 1, source);
    EXPECT_EQ(target.pixel(1, 1), kRed);
    EXPECT_EQ(target.pixel(2, 1), kGreen);

    Image big = WhiteImage(8, 8);
    Canvas bigCanvas(big);
    // Each source pixel becomes a block 2 wide and 3 high, so target (3, 4) shows source (1, 1).
    bigCanvas.stretchDraw(0, 0, 4, 6, source);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(big.pixel(x, y), source.pixel(x / 2, y / 3)) << x << "," << y;
    EXPECT_EQ(big.pixel(4, 0), kWhite);
    EXPECT_EQ(big.pixel(0, 6), kWhite);

    Image small = WhiteImage(1, 1);
    Canvas smallCanvas(small);
    smallCanvas.stretchDraw(0, 0, 1, 1, source);
    EXPECT_EQ(small.pixel(0, 0), (Color{0, 0, 255})); // nearest to the centre
}

TEST(Canvas, ExtremeCoordinatesAndPensStayInsideTheImage)
{
    constexpr int kFar = 2'000'000'000;
    Image image = WhiteImage(10, 10);
    Canvas canvas(image);
    canvas.setPenColor(kRed);
    canvas.moveTo(-kFar, 4);
    canvas.lineTo(kFar, 4);
    EXPECT_EQ(RowRun(image, 4, kRed), (std::pair<int, int>{0, 10}));
    canvas.setPenWidth(3);
    canvas.moveTo(5, -kFar);
    canvas.lineTo(5, kFar);
    EXPECT_EQ(Count(image, kRed), 10 + 3 * 10 - 3);

    Image huge = WhiteImage(10, 10);
    Canvas hugeCanvas(huge);
    hugeCanvas.setPenColor(kRed);
    hugeCanvas.setPenWidth(kFar);
    hugeCanvas.moveTo(-kFar, -kFar); // a billion pixels wide, but too far away
    hugeCanvas.lineTo(-kFar, -kFar);
    EXPECT_EQ(Count(huge, kRed), 0);
    // The same huge pen now has its centre inside the image and covers all 100 pixels.
    hugeCanvas.moveTo(5, 5);
    hugeCanvas.lineTo(5, 5);
    EXPECT_EQ(Count(huge, kRed), 100);
    hugeCanvas.setBrushColor(kGreen);
    hugeCanvas.setPenWidth(1);
    // The image lies deep inside this ellipse, so the outline is out of view and just the brush
    // shows.
    hugeCanvas.ellipse(-kFar, -kFar, kFar, kFar);
    EXPECT_EQ(Count(huge, kGreen), 100);
    hugeCanvas.rectangle(-kFar, -kFar, kFar, kFar);
    hugeCanvas.stretchDraw(-kFar, -kFar, kFar, kFar, image);
    // The target is 4,000,000,000 wide, so each of the 10 source columns spans 400,000,000. Column
    // 0 lies 2,000,000,000 from the left edge, which is source column 5; rows work out alike. That
    // source pixel is red, so the green painted before can't pass for it.
    EXPECT_EQ(huge.pixel(0, 0), image.pixel(5, 5)); // the source's middle fills the view
}
