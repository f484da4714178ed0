/*
 * Draws the ruler's two marker classes into a small image and checks single pixels and the
 * returned rectangle. Most tests go through the fixture's helper, which clears the view's line
 * batches, draws the marker and flushes, because batched lines reach the image only at the flush;
 * one test draws by hand to show that delay. Tables vary position, size, selection and the enabled
 * state.
 */
#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/GdiObjectCache.h"
#include "app/views/timeline/View.h"
#include "app/views/timeline/ruler/IncarnationMarker.h"
#include "app/views/timeline/ruler/Reticule.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <string>

using MultiTrackView::MarkerDrawInfo;
using platform::ui::Color;

namespace {

// Three distinct colours, so a pixel tells which one was used. Markers are given the addresses of
// the first two, which therefore have to outlive them.
const QX::Color kRulerMarkerColour(1.0f, 0.0f, 0.0f, 1.0f);
const QX::Color kRulerMarkerSelected(0.0f, 0.0f, 1.0f, 1.0f);
const QX::Color kRulerMarkerBackground(0.0f, 0.0f, 0.0f, 1.0f);

// Uses the same deviceColour conversion as the ruler's painting, so exact comparisons do not hinge
// on a second way of rounding.
Color rulerDevice(const QX::Color& colour)
{
    return Color::fromBgr(MultiTrackView::deviceColour(colour));
}

Color rulerInverse(const QX::Color& colour)
{
    QX::Color inverse = colour;
    inverse.invert();
    return rulerDevice(inverse);
}

// A view whose header column is 50 pixels wide, and an image to draw into.
class RulerMarkersTest : public ::testing::Test {
protected:
    RulerMarkersTest() { view.setHeaderWidth(kHeader); }

    ClientRect drawn(MultiTrackView::Marker& marker, int x, int y, int height)
    {
        platform::ui::Canvas canvas(image);
        // Drops lines left by an earlier draw, so that the flush below paints this marker's alone.
        view.gdiCache().clearBatches();
        MarkerDrawInfo info;
        info.x = x;
        info.y = y;
        info.height = height;
        info.right = image.width();
        const ClientRect rect = marker.draw(canvas, info);
        view.gdiCache().flushBatches(canvas);
        return rect;
    }

    static constexpr int kHeader = 50;
    // Declared first, so the application object exists before the view and the image and is
    // destroyed after both.
    timelinetest::GuiApplicationForTest app;
    MultiTrackView::View view;
    platform::ui::Image image{200, 60};
};

struct ReticuleCase {
    int x;
    int y;
    int height;
    bool selected;
};

class ReticuleGeometry : public RulerMarkersTest, public ::testing::WithParamInterface<ReticuleCase> {};

TEST_P(ReticuleGeometry, DrawsTheBracketAndGivesItsWidthOverTheRow)
{
    const ReticuleCase& c = GetParam();
    // The row is null, so drawing the marker must not depend on having one.
    TriggeredEventMarkers::Reticule reticule(0, nullptr, view, &kRulerMarkerColour, &kRulerMarkerSelected,
                                             kRulerMarkerBackground);
    reticule.selected = c.selected;
    const ClientRect rect = drawn(reticule, c.x, c.y, c.height);
    const int w = TriggeredEventMarkers::Reticule::kHalfWidth;
    EXPECT_EQ(rect.left, c.x - w);
    EXPECT_EQ(rect.top, c.y);
    EXPECT_EQ(rect.right, c.x + w);
    EXPECT_EQ(rect.bottom, c.y + c.height);

    const QX::Color& colour = c.selected ? kRulerMarkerSelected : kRulerMarkerColour;
    const Color ink = rulerDevice(colour);
    // The two sides, down to three pixels above the bottom.
    EXPECT_EQ(image.pixel(c.x + w + 1, c.y + c.height / 2), ink);
    // The left side is expected right at the rectangle's left edge, the right side one pixel
    // beyond its right value.
    EXPECT_EQ(image.pixel(c.x - w, c.y + c.height / 2), ink);
    EXPECT_EQ(image.pixel(c.x - w, c.y + c.height - 4), ink);
    EXPECT_NE(image.pixel(c.x - w - 3, c.y + c.height - 1), ink);
    // The corners and the inverted span between them along the top.
    EXPECT_EQ(image.pixel(c.x - w + 2, c.y + 1), ink);
    EXPECT_EQ(image.pixel(c.x + w - 2, c.y + 1), ink);
    EXPECT_EQ(image.pixel(c.x, c.y + 1), rulerInverse(colour));
    EXPECT_EQ(image.pixel(c.x - w + 5, c.y + 1), rulerInverse(colour));
    // The notch below the middle of the top, two pixels long.
    EXPECT_EQ(image.pixel(c.x, c.y + 2), ink);
    EXPECT_EQ(image.pixel(c.x, c.y + 3), ink);
    EXPECT_NE(image.pixel(c.x, c.y + 4), ink);
    // The bottom's corner strokes.
    EXPECT_EQ(image.pixel(c.x - w + 3, c.y + c.height - 3), ink);
    EXPECT_EQ(image.pixel(c.x + w - 3, c.y + c.height - 3), ink);
}

// Each bracket has to fit the image of 200 by 60 pixels; the lowest ends at 20 + 30 = 50. The
// first two cases differ only in the selection.
INSTANTIATE_TEST_SUITE_P(Table, ReticuleGeometry,
                         ::testing::Values(ReticuleCase{100, 10, 24, false}, ReticuleCase{100, 10, 24, true},
                                           ReticuleCase{60, 0, 24, false}, ReticuleCase{150, 20, 30, true}));

TEST_F(RulerMarkersTest, ReticuleLinesWaitForTheFlush)
{
    TriggeredEventMarkers::Reticule reticule(0, nullptr, view, &kRulerMarkerColour, &kRulerMarkerSelected,
                                             kRulerMarkerBackground);
    platform::ui::Canvas canvas(image);
    MarkerDrawInfo info;
    info.x = 100;
    info.y = 10;
    info.height = 24;
    reticule.draw(canvas, info);
    // The point (100, 12) is the top of the notch, two pixels below y 10. Before the flush it
    // still has the black of the fresh image.
    EXPECT_EQ(image.pixel(100, 12), Color::black());
    view.gdiCache().flushBatches(canvas);
    EXPECT_EQ(image.pixel(100, 12), rulerDevice(kRulerMarkerColour));
}

struct IncarnationCase {
    const char* name;
    int x;
    bool selected;
    bool enabled;
    // Expected fill and outline as 0..255 channels; drawn false for none.
    bool drawn;
    Color fill;
    Color outline;
};

class IncarnationGeometry : public RulerMarkersTest, public ::testing::WithParamInterface<IncarnationCase> {};

TEST_P(IncarnationGeometry, DrawsATrianglePointingDownAndAlwaysGivesItsRectangle)
{
    const IncarnationCase& c = GetParam();
    TriggeredEventMarkers::IncarnationMarker marker(0, nullptr, view, &kRulerMarkerColour, &kRulerMarkerSelected,
                                                    kRulerMarkerBackground);
    marker.selected = c.selected;
    marker.setEnabled(c.enabled);
    const int y = 5;
    const int height = 12;
    const ClientRect rect = drawn(marker, c.x, y, height);
    // Half the height, rounded up: 6.
    EXPECT_EQ(rect.left, c.x - 6);
    // The rectangle is checked ahead of the early return below, so it is also required of a marker
    // that draws nothing.
    EXPECT_EQ(rect.top, y);
    EXPECT_EQ(rect.right, c.x + 6);
    EXPECT_EQ(rect.bottom, y + height);
    if (!c.drawn) {
        // The image has 12000 pixels; ASSERT ends the test at the first wrong one instead of
        // reporting each.
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < image.width(); ++px)
                ASSERT_EQ(image.pixel(px, py), Color::black()) << px << "," << py;
        return;
    }
    // Wide at the top, pointed at the bottom.
    EXPECT_EQ(image.pixel(c.x, y + 3), c.fill);
    EXPECT_EQ(image.pixel(c.x - 2, y + 3), c.fill);
    // Two lines above the bottom the triangle is already narrower than four pixels to each side,
    // so the background shows here.
    EXPECT_EQ(image.pixel(c.x - 4, y + height - 2), Color::black());
    // The disabled case tells the outline from the black background, as its outline is grey.
    EXPECT_EQ(image.pixel(c.x, y), c.outline);
}

// Selection wins over the disabled state: "selected_disabled" expects the blue fill, not the grey
// one. The positions 49 and 50 lie on either side of the header's edge. The names become part of
// the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, IncarnationGeometry,
    ::testing::Values(
        IncarnationCase{"enabled", 100, false, true, true, Color{255, 0, 0}, Color::black()},
        IncarnationCase{"selected", 100, true, true, true, Color{0, 0, 255}, Color::black()},
        IncarnationCase{"selected_disabled", 100, true, false, true, Color{0, 0, 255}, Color::black()},
        IncarnationCase{"disabled", 100, false, false, true, Color{127, 127, 127}, Color{102, 102, 102}},
        // Left of the header column's edge: nothing drawn, the rectangle kept.
        IncarnationCase{"left_of_header", 49, false, true, false, Color::black(), Color::black()},
        IncarnationCase{"at_header", 50, false, true, true, Color{255, 0, 0}, Color::black()}),
    [](const ::testing::TestParamInfo<IncarnationCase>& info) { return std::string(info.param.name); });

} // namespace
