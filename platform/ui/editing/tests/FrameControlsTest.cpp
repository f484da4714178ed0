/*
 * Draws each picture into a small image over a backdrop colour and judges it by counting and
 * comparing pixels. A one-pixel margin around the box reveals drawing outside it, and the edge is
 * cut away where just the face and its mark matter. Expected colours come from the system colours
 * at run time, so the checks follow the current scheme but rely on its colours being distinct.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/editing/FrameControls.h"

#include <gtest/gtest.h>

#include <functional>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::FrameControls;
using platform::ui::Image;
using platform::ui::Rect;
using platform::ui::SystemColors;

namespace {

constexpr int kFrameShotSize = 17;
constexpr Color kFrameBackdrop{1, 2, 3};

// The image is 19 by 19 and the box runs from 1 up to but not including 18, so its corner pixels
// are (1, 1) and (17, 17).
Image drawnFrame(const std::function<void(Canvas&, const Rect&)>& draw)
{
    Image image(kFrameShotSize + 2, kFrameShotSize + 2);
    image.fill(kFrameBackdrop);
    Canvas canvas(image);
    draw(canvas, Rect{1, 1, 1 + kFrameShotSize, 1 + kFrameShotSize});
    return image;
}

int countFrameColor(const Image& image, Color color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == color ? 1 : 0;
    return count;
}

// Inside the edge: the face, with the mark or glyph on it.
Image frameFace(const Image& image)
{
    // The edge is taken off on both sides. Copying below starts at 1 plus the edge width, where
    // the 1 skips the backdrop margin.
    const int side = kFrameShotSize - 2 * FrameControls::kEdgeWidth;
    Image face(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            face.setPixel(x, y, image.pixel(1 + FrameControls::kEdgeWidth + x, 1 + FrameControls::kEdgeWidth + y));
    return face;
}

TEST(FrameControlsTest, ThePicturesFillTheirBoxAndNoMore)
{
    const std::function<void(Canvas&, const Rect&)> draws[] = {
        [](Canvas& c, const Rect& r) {
            FrameControls::drawCheckButton(c, r, FrameControls::CheckState::Checked, false);
        },
        [](Canvas& c, const Rect& r) { FrameControls::drawPushButton(c, r, false); },
        [](Canvas& c, const Rect& r) { FrameControls::drawScrollDownArrow(c, r, true); },
    };
    for (const auto& draw : draws) {
        const Image image = drawnFrame(draw);
        // The margin holds 19 * 19 - 17 * 17 = 72 pixels, which is 4 * 18. More would mean a gap
        // in the box, fewer a picture that spilled over.
        EXPECT_EQ(4 * (kFrameShotSize + 1), countFrameColor(image, kFrameBackdrop));
        EXPECT_NE(kFrameBackdrop, image.pixel(1, 1));
        EXPECT_NE(kFrameBackdrop, image.pixel(kFrameShotSize, kFrameShotSize));
    }
}

TEST(FrameControlsTest, ACheckButtonShowsItsMarkAndItsInactiveFace)
{
    const Color ink = SystemColors::get(SystemColors::kWindowText);
    const Color grey = SystemColors::get(SystemColors::kGrayText);
    const Color paper = SystemColors::get(SystemColors::kWindow);
    const Color face = SystemColors::get(SystemColors::kButtonFace);
    // The whole picture is kept here as well as its face, since the edge colours checked at the
    // end are lost once the face is cut out.
    const Image emptyWhole = drawnFrame([](Canvas& c, const Rect& r) {
        FrameControls::drawCheckButton(c, r, FrameControls::CheckState::Unchecked, false);
    });
    const Image empty = frameFace(emptyWhole);
    const Image checked = frameFace(drawnFrame([](Canvas& c, const Rect& r) {
        FrameControls::drawCheckButton(c, r, FrameControls::CheckState::Checked, false);
    }));
    const Image inactive = frameFace(drawnFrame([](Canvas& c, const Rect& r) {
        FrameControls::drawCheckButton(c, r, FrameControls::CheckState::Checked, true);
    }));
    const int side = kFrameShotSize - 2 * FrameControls::kEdgeWidth;
    const int inside = side * side;
    EXPECT_EQ(inside, countFrameColor(empty, paper));
    EXPECT_EQ(0, countFrameColor(empty, ink));
    EXPECT_GT(countFrameColor(checked, ink), 3 * 4);
    // Paper and ink together fill the face, so no third colour, such as a blended one, may appear.
    EXPECT_EQ(inside, countFrameColor(checked, paper) + countFrameColor(checked, ink));
    // The inactive picture has as many mark and background pixels as the active one, with grey in
    // place of ink and the button face in place of paper.
    EXPECT_EQ(countFrameColor(checked, ink), countFrameColor(inactive, grey));
    EXPECT_EQ(countFrameColor(checked, paper), countFrameColor(inactive, face));
    // The sunken edge: dark at the top left, light at the bottom right.
    EXPECT_EQ(SystemColors::get(SystemColors::kButtonShadow), emptyWhole.pixel(1, 1));
    EXPECT_EQ(SystemColors::get(SystemColors::kButtonHighlight), emptyWhole.pixel(kFrameShotSize, kFrameShotSize));
}

TEST(FrameControlsTest, PushedButtonsAndArrowsSinkAndShiftTheirGlyph)
{
    const Image raised = drawnFrame([](Canvas& c, const Rect& r) { FrameControls::drawPushButton(c, r, false); });
    const Image sunk = drawnFrame([](Canvas& c, const Rect& r) { FrameControls::drawPushButton(c, r, true); });
    // The dark shadow lies at the bottom right when raised and at the top left when sunk; that
    // swap is what makes the button look pressed.
    EXPECT_EQ(SystemColors::get(SystemColors::k3DDarkShadow), raised.pixel(kFrameShotSize, kFrameShotSize));
    EXPECT_EQ(SystemColors::get(SystemColors::k3DDarkShadow), sunk.pixel(1, 1));
    EXPECT_EQ(SystemColors::get(SystemColors::kButtonHighlight), sunk.pixel(kFrameShotSize, kFrameShotSize));

    const Color glyph = SystemColors::get(SystemColors::kButtonText);
    const Image up =
        frameFace(drawnFrame([](Canvas& c, const Rect& r) { FrameControls::drawScrollDownArrow(c, r, false); }));
    const Image down =
        frameFace(drawnFrame([](Canvas& c, const Rect& r) { FrameControls::drawScrollDownArrow(c, r, true); }));
    const int glyphPixels = countFrameColor(up, glyph);
    // Stops the test when hardly any glyph was drawn; with none at all, both row numbers below
    // would stay at -1 and be used as coordinates.
    ASSERT_GT(glyphPixels, 4);
    EXPECT_EQ(glyphPixels, countFrameColor(down, glyph));
    // The triangle points down: its widest row is its top one.
    int firstRow = -1;
    int lastRow = -1;
    // Rows are scanned from the top, so firstRow keeps the first hit while lastRow is overwritten
    // until the last.
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < up.width(); ++x)
            if (up.pixel(x, y) == glyph) {
                lastRow = y;
                if (firstRow < 0)
                    firstRow = y;
            }
    auto rowWidth = [&](const Image& image, int y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == glyph ? 1 : 0;
        return n;
    };
    EXPECT_GT(rowWidth(up, firstRow), rowWidth(up, lastRow));
    // Both loops stop one short because the pushed picture is read one pixel further right and
    // down. As the glyph counts are equal, a match for each pixel means the glyph moved whole.
    for (int y = 0; y + 1 < up.height(); ++y)
        for (int x = 0; x + 1 < up.width(); ++x)
            if (up.pixel(x, y) == glyph) {
                EXPECT_EQ(glyph, down.pixel(x + 1, y + 1)) << x << "," << y;
            }
}

} // namespace
