/*
 * Paints the ruler into the view's back buffer and compares single pixels and pixel counts with
 * the colours expected there. A test sets the visible range and the engine double's fields, then
 * calls painted(), which hands those fields to the markers before the view draws. Positions are
 * then asked from the view's own mapping of frames to pixels, so they follow the range in effect.
 * The last test also writes its picture to a PNG file.
 */
#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/ruler/TimeRulerMarkerTrack.h"
#include "app/views/timeline/ruler/tests/RulerFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/PngFile.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using MultiTrackView::TimeRuler;
using MultiTrackView::TimeRulerMarkerTrack;
using platform::ui::Color;

namespace {

// The view is handed the addresses of these colours, so they sit at namespace scope and outlast a
// test's view. They differ strongly from one another, which lets a matching pixel be put down to
// one element.
const QX::Color kPaintText(1.0f, 1.0f, 1.0f, 1.0f);
const QX::Color kPaintReticule(1.0f, 0.0f, 0.0f, 1.0f);
const QX::Color kPaintStrobe(0.0f, 1.0f, 0.0f, 1.0f);
const QX::Color kPaintSaved(1.0f, 1.0f, 0.0f, 1.0f);
const QX::Color kPaintLoop(0.0f, 0.6f, 1.0f, 1.0f);
const QX::Color kPaintSelected(1.0f, 0.0f, 1.0f, 1.0f);

// Takes the expected colour through deviceColour, so that a component such as 0.6 is rounded there
// and the result can be compared with a pixel exactly.
Color paintDevice(const QX::Color& colour)
{
    return Color::fromBgr(MultiTrackView::deviceColour(colour));
}

class TimeRulerPaintTest : public rulertest::RulerFixture, public ::testing::Test {
protected:
    TimeRulerPaintTest()
    {
        // The ruler already exists when these slots are replaced. That is early enough, because
        // its markers take their colours from the view again at each paint.
        view.setColourSlot(MultiTrackView::View::kTextColour, &kPaintText);
        view.setColourSlot("Reticule", &kPaintReticule);
        view.setColourSlot("TL: strobe", &kPaintStrobe);
        view.setColourSlot("Saved Frames", &kPaintSaved);
        view.setColourSlot("Loop Range", &kPaintLoop);
        view.setColourSlot("Marker Selected", &kPaintSelected);
    }
    // The engine's state reaches the markers, then the view paints.
    const platform::ui::Image& painted()
    {
        // The event has to come first: the markers copy the engine's fields when it arrives, so a
        // paint without it would show the state from before the test set them.
        engine.fire(TimeRuler::kFrameBufferEvent);
        view.paint();
        return view.backBuffer();
    }
    // Counts exact matches from top and left up to, but not including, bottom and right. Blended
    // pixels at the edge of a glyph do not count, so text is tested with "more than none" instead
    // of a fixed number.
    int countOf(const platform::ui::Image& image, Color colour, int top, int bottom, int left, int right) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += image.pixel(x, y) == colour ? 1 : 0;
        return count;
    }

    const Color band = Color::fromBgr(TimeRulerMarkerTrack::kBandFill);
    const Color outline = Color::fromBgr(TimeRulerMarkerTrack::kBandOutline);
    const Color background = Color::fromBgr(TimeRulerMarkerTrack::kBackground);
};

TEST_F(TimeRulerPaintTest, AnEmptyBufferDrawsNoBandButTheScaleAndTheReticule)
{
    view.setVisibleRange(0.0, 110.0);
    engine.numFrames = 0;
    engine.currentFrame = 10;
    const platform::ui::Image& image = painted();
    const int top = kBufferedRowTop;
    const int bottom = top + TimeRulerMarkerTrack::kRowHeight;
    EXPECT_EQ(countOf(image, band, top, bottom, 0, kWidth), 0);
    EXPECT_EQ(countOf(image, outline, top, bottom, 0, kWidth), 0);
    // The background, the baseline two pixels above the bottom from the
    // header's edge on, and the reticule at frame 10.
    EXPECT_EQ(image.pixel(10, top + 10), background);
    // The baseline is sampled near both ends, just right of the header's edge and just inside the
    // right edge, so a line that starts late or stops early fails.
    const int baseline = bottom - TimeRulerMarkerTrack::kBaselineInset;
    EXPECT_EQ(image.pixel(view.getHeaderWidth() + 1, baseline), paintDevice(kPaintText));
    EXPECT_EQ(image.pixel(kWidth - 2, baseline), paintDevice(kPaintText));
    const int x = view.frameToPixel(10.0);
    // The first sample lies on the reticule's own column, the second nine pixels to the right and
    // eight lower, so the reticule has to be wider than a line there.
    EXPECT_EQ(image.pixel(x, top + 2), paintDevice(kPaintReticule));
    EXPECT_EQ(image.pixel(x + 9, top + 10), paintDevice(kPaintReticule));
    // Labels every 5 frames: text inks the row's upper half there.
    EXPECT_GT(countOf(image, paintDevice(kPaintText), top + 2, top + 14, view.frameToPixel(50.0) - 8,
                      view.frameToPixel(50.0) + 8),
              0);
}

TEST_F(TimeRulerPaintTest, TheBandStopsAtTheHeaderColumn)
{
    // Frame 0 lies left of the header; the edge falls between two ticks.
    view.setVisibleRange(50.5, 150.5);
    // 100 buffered frames are 0 to 99, so the band's right side is looked for at frame 99, not
    // 100. The current frame 120 keeps the reticule away from the sampled pixels.
    engine.numFrames = 100;
    engine.currentFrame = 120;
    const platform::ui::Image& image = painted();
    const int top = kBufferedRowTop;
    const int header = view.getHeaderWidth();
    const int xe = view.frameToPixel(99.0);
    // Between two ticks, below the labels and above the ticks.
    const int between = view.frameToPixel(60.5);
    EXPECT_EQ(image.pixel(between, top + 16), band);
    EXPECT_EQ(image.pixel(header + 3, top + 16), band);
    EXPECT_EQ(image.pixel(header - 3, top + 16), background);
    EXPECT_EQ(image.pixel(xe + 3, top + 16), background);
    // The outline: the left side at the header's edge, the top, the right
    // side at the last frame; the bottom edge stays open.
    EXPECT_EQ(image.pixel(header, top + 16), outline);
    EXPECT_EQ(image.pixel(between, top), outline);
    EXPECT_EQ(image.pixel(xe, top + 16), outline);
    EXPECT_EQ(image.pixel(between, top + TimeRulerMarkerTrack::kRowHeight - 1), band);
}

TEST_F(TimeRulerPaintTest, RendersTheRulerWithItsRangesToAPicture)
{
    view.setVisibleRange(-1.0, 250.0);
    engine.numFrames = 200;
    engine.currentFrame = 80;
    engine.strobeRange = 40;
    engine.saveRange = {20, 150};
    engine.playbackRange = {50, 120};
    const platform::ui::Image& image = painted();

    // The strobe runs from the current frame by its range, here 80 to 120, so frame 100 is its
    // middle.
    EXPECT_EQ(image.pixel(view.frameToPixel(100.0), 5), paintDevice(kPaintStrobe));
    EXPECT_GT(countOf(image, band, kBufferedRowTop, kSaveRowTop, 0, kWidth), 0);
    EXPECT_EQ(image.pixel(view.frameToPixel(80.0), kBufferedRowTop + 2), paintDevice(kPaintReticule));
    EXPECT_GT(countOf(image, paintDevice(kPaintSaved), kSaveRowTop, kLoopRowTop, view.frameToPixel(20.0),
                      view.frameToPixel(150.0)),
              0);
    // The count stops at frame 19, one frame short of the range's start at 20, which leaves room
    // for the marker's own edge.
    EXPECT_EQ(countOf(image, paintDevice(kPaintSaved), kSaveRowTop, kLoopRowTop, 0, view.frameToPixel(19.0)), 0);
    EXPECT_GT(countOf(image, paintDevice(kPaintLoop), kLoopRowTop, kLoopRowTop + 14, view.frameToPixel(50.0),
                      view.frameToPixel(120.0)),
              0);

    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "time_ruler.png";
    platform::ui::savePngFile(image, file);
    // The file is checked for being there and not empty; what the picture shows is covered by the
    // pixel checks above.
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_GT(std::filesystem::file_size(file), 0u);
}

} // namespace
