/*
 * Tests what a View paints into its back buffer and how it handles header width, tooltips,
 * scrolling and suspended painting, with a ViewWindowDouble acting as its window. The fixture
 * points three colour slots at pure blue, green and red, so a single pixel tells what was drawn
 * there. Header width, content height and frame mapping are worked out by a paint or a relayout,
 * so tests run one before they read them. The double moves the pointer and the clock and records
 * what the view asks of its window.
 */
#include "app/views/timeline/FrameStatusListener.h"
#include "app/views/timeline/tests/TimelineTestSupport.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"

#include "app/views/timeline/DrawingHelpers.h"
#include "base/core/persist/Color.h"
#include "platform/ui/Color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using MultiTrackView::View;
using MultiTrackView::ViewPreferences;
using timelinetest::TestTrack;
using timelinetest::ViewWindowDouble;

namespace {

class FrameJournal : public MultiTrackView::FrameStatusListener {
public:
    void onFrameStatus(int frame) override { frames.push_back(frame); }
    std::vector<int> frames;
};

// Runs the expected colour through the deviceColour conversion, so that it can be compared with a
// pixel of the back buffer.
platform::ui::Color paintTestDeviceColor(const QX::Color& colour)
{
    return platform::ui::Color::fromBgr(MultiTrackView::deviceColour(colour));
}

class ViewPaintTest : public ::testing::Test {
protected:
    ViewPaintTest()
    {
        // The slots take addresses, so the three colours are declared ahead of view and are
        // destroyed after it.
        view.setColourSlot(View::kBackgroundColour, &background);
        view.setColourSlot(View::kLinesColour, &lines);
        view.setColourSlot(View::kDividerColour, &divider);
    }

    // Adds a track with one row of the given height. The pointer is taken before ownership moves
    // to the view and is good for as long as the view keeps the track.
    TestTrack* addTrack(int id, const std::string& name, int height)
    {
        auto track = std::make_unique<TestTrack>(view, id, journal);
        TestTrack* raw = track.get();
        raw->m_displayName = name;
        raw->addRow(height);
        view.addTrack(std::move(track));
        return raw;
    }

    const QX::Color background{0.0f, 0.0f, 1.0f, 1.0f};
    const QX::Color lines{0.0f, 1.0f, 0.0f, 1.0f};
    const QX::Color divider{1.0f, 0.0f, 0.0f, 1.0f};
    timelinetest::GuiApplicationForTest gui;
    std::vector<std::string> journal;
    View view;
    ViewWindowDouble window{view};
};

TEST_F(ViewPaintTest, PaintWithNoTracksShowsOnlyTheBackground)
{
    view.onSize(120, 60);
    view.paint();

    EXPECT_EQ(0, view.getHeaderWidth());
    EXPECT_EQ(0, view.getContentHeight());
    // The offset is a share of the content height, so a view without content needs an answer of
    // its own, 0.
    EXPECT_EQ(0, view.scrollOffset(30));
    const platform::ui::Image& buffer = view.backBuffer();
    ASSERT_EQ(120, buffer.width());
    for (int y = 0; y < buffer.height(); ++y) {
        for (int x = 0; x < buffer.width(); ++x)
            ASSERT_EQ(paintTestDeviceColor(background), buffer.pixel(x, y)) << x << "," << y;
    }
}

TEST_F(ViewPaintTest, HeaderIsAsWideAsTheWidestVisibleLabelAndMargin)
{
    addTrack(1, "short", 14);
    addTrack(2, "a rather longer label", 14);
    TestTrack* hidden = addTrack(3, "the hidden track's much longer label", 14);
    // A hidden track counts neither for the header width nor for the content height, which stays
    // 14 + 14 = 28.
    hidden->m_isVisible = false;
    view.onSize(400, 60);
    view.paint();

    const int widest = view.headerBoldFont().textExtent("a rather longer label").width;
    EXPECT_EQ(widest + View::kHeaderLabelMargin, view.getHeaderWidth());
    EXPECT_EQ(28, view.getContentHeight());
}

struct TooltipCase {
    const char* name;
    std::vector<std::string> lines;
    int pointerY;
    int clientHeight;
    // Where the box is expected: stacked lines below or above the pointer, the lines side by side
    // in one row, or no tooltip.
    enum Placement { BelowRight, AboveLeft, OneRow, None } placement;
};

class ViewTooltipTest : public ViewPaintTest, public ::testing::WithParamInterface<TooltipCase> {};

TEST_P(ViewTooltipTest, BoxAndTextsArePlacedByTheRoomThereIs)
{
    const TooltipCase& tip = GetParam();
    TestTrack* track = addTrack(1, "track", tip.clientHeight);
    track->m_infoLines = tip.lines;
    view.onSize(300, tip.clientHeight);
    view.paint();
    // Makes the whole client area the track's, so that the pointer is over it whatever bounds the
    // paint left.
    track->m_bounds = {0, 0, 300, tip.clientHeight};
    const ClientPoint pointer{4, tip.pointerY};
    ASSERT_LT(pointer.x, view.getHeaderWidth());

    const View::TooltipLayout layout = view.layoutTooltip(pointer);

    if (tip.placement == TooltipCase::None) {
        EXPECT_FALSE(layout.shown());
        return;
    }
    ASSERT_TRUE(layout.shown());
    const int pad = view.preferences().tooltipPadding;
    int maxWidth = 0;
    int maxHeight = 0;
    // The sums mirror the two layouts. Stacked, two lines take h0 + h1 + 3 pads in height; in a
    // row they take w0 + w1 + 5 pads in width.
    int stacked = pad;
    int row = pad;
    for (const std::string& line : tip.lines) {
        const auto extent = view.headerFont().textExtent(line);
        maxWidth = std::max(maxWidth, extent.width);
        maxHeight = std::max(maxHeight, extent.height);
        stacked += extent.height + pad;
        row += extent.width + 2 * pad;
    }
    // Two pads on either side of the widest line.
    const int width = maxWidth + 4 * pad;
    ClientRect expected;
    switch (tip.placement) {
    case TooltipCase::BelowRight:
        expected = {pointer.x + 16, pointer.y + 16, pointer.x + 16 + width, pointer.y + 16 + stacked};
        break;
    case TooltipCase::AboveLeft:
        // The bottom-right corner at the pointer.
        expected = {pointer.x - width, pointer.y - stacked, pointer.x, pointer.y};
        break;
    default:
        // One row at the pointer's height.
        expected = {pointer.x + 16, pointer.y, pointer.x + 16 + row, pointer.y + maxHeight + 2 * pad};
        break;
    }
    EXPECT_EQ(expected.left, layout.box.left);
    EXPECT_EQ(expected.top, layout.box.top);
    EXPECT_EQ(expected.right, layout.box.right);
    EXPECT_EQ(expected.bottom, layout.box.bottom);
    EXPECT_EQ(tip.placement == TooltipCase::OneRow, layout.singleRow);
    ASSERT_EQ(tip.lines.size(), layout.textOrigins.size());
    // The second line shows the arrangement. Stacked, it starts at left + 2 pads and top + h0 + 2
    // pads; in a row, at left + w0 + 3 pads and top + pad. Subtracting the first line's share lets
    // one expectation serve both. Index 1 is valid because the cases that show a tooltip have two
    // lines each.
    EXPECT_EQ(expected.left + 2 * pad, layout.textOrigins[1].x - (layout.singleRow
                                                                     ? view.headerFont().textExtent(tip.lines[0]).width + pad
                                                                     : 0));
    EXPECT_EQ(expected.top + pad, layout.textOrigins[1].y - (layout.singleRow
                                                                 ? 0
                                                                 : view.headerFont().textExtent(tip.lines[0]).height + pad));
}

// RoomAbove has its pointer at 150 of 160, so a box starting 16 below it would begin at 166,
// outside the client area. NoRoom has 8 pixels above the pointer, and a box below would begin at
// 24, the very bottom edge, which leaves the single row.
INSTANTIATE_TEST_SUITE_P(
    Placements, ViewTooltipTest,
    ::testing::Values(TooltipCase{"RoomBelow", {"Walker", "Frames: 3 9"}, 5, 200, TooltipCase::BelowRight},
                      TooltipCase{"RoomAbove", {"Walker", "Frames: 3 9"}, 150, 160, TooltipCase::AboveLeft},
                      TooltipCase{"NoRoom", {"Walker", "Frames: 3 9"}, 8, 24, TooltipCase::OneRow},
                      TooltipCase{"EmptyFirstLine", {"", "Frames: 3 9"}, 5, 200, TooltipCase::None}),
    [](const ::testing::TestParamInfo<TooltipCase>& info) { return std::string(info.param.name); });

TEST_F(ViewPaintTest, HoverLineDrawsAtThePointersFrameAndTellsTheListeners)
{
    FrameJournal journalOfFrames;
    view.addFrameListener(&journalOfFrames);
    addTrack(1, "track", 40);
    view.onSize(400, 60);
    view.setVisibleRange(0.0, 100.0);
    view.paint();
    // Read after the paint, which brings the mapping up to the new range and header width.
    const int x = view.frameToPixel(30);

    window.move(x, 20);
    view.paint();
    EXPECT_EQ(std::vector<int>{30}, journalOfFrames.frames);
    EXPECT_EQ(paintTestDeviceColor(divider), view.backBuffer().pixel(x, 20));

    // The preference turns off the drawing alone: listeners are still told the frame, once per
    // paint.
    view.preferences().lineEnabled = false;
    view.paint();
    EXPECT_EQ((std::vector<int>{30, 30}), journalOfFrames.frames);
    EXPECT_NE(paintTestDeviceColor(divider), view.backBuffer().pixel(x, 20));

    // Once the pointer has left, no hover line and no frame.
    view.controller().onWndMsg();
    view.paint();
    EXPECT_EQ(2u, journalOfFrames.frames.size());
    // The journal is a local and goes before the fixture's view, so it must not stay registered.
    view.removeFrameListener(&journalOfFrames);
}

struct ScrollCase {
    const char* name;
    int from;
    View::ScrollRequest request;
    // Position sent along with the request; page, line and other requests are expected to ignore
    // it.
    int thumb;
    int expected;
};

class ViewScrollTest : public ViewPaintTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ViewScrollTest, StepsMoveThePositionWithinTheContent)
{
    const ScrollCase& step = GetParam();
    addTrack(1, "track", 95);
    view.onSize(300, 50);
    view.relayout();
    view.onVScroll(View::ScrollRequest::ThumbPosition, step.from);

    view.onVScroll(step.request, step.thumb);

    EXPECT_EQ(step.expected, view.getScrollPosition());
    EXPECT_EQ(step.expected, window.scrollPosition);
}

// With 95 pixels of content a page is 95 / 10 = 9 and a line is 14. Results are held between 0 and
// 95: 5 - 14 stops at 0 and 90 + 9 stops at 95. The upper limit is the content height and not the
// hidden 45 pixels, since scrollOffset does that scaling.
INSTANTIATE_TEST_SUITE_P(
    Steps, ViewScrollTest,
    ::testing::Values(ScrollCase{"PageDownIsATenthOfTheContent", 0, View::ScrollRequest::PageDown, 0, 9},
                      ScrollCase{"PageUp", 30, View::ScrollRequest::PageUp, 0, 21},
                      ScrollCase{"LineDown", 0, View::ScrollRequest::LineDown, 0, 14},
                      ScrollCase{"LineUpStopsAtTheTop", 5, View::ScrollRequest::LineUp, 0, 0},
                      ScrollCase{"PageDownStopsAtTheContentHeight", 90, View::ScrollRequest::PageDown, 0, 95},
                      ScrollCase{"ThumbTrack", 0, View::ScrollRequest::ThumbTrack, 40, 40},
                      ScrollCase{"OtherRequestsChangeNothing", 30, View::ScrollRequest::Other, 70, 30}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

TEST_F(ViewPaintTest, ScrollOffsetShiftsByTheHiddenShareOfTheContent)
{
    addTrack(1, "track", 95);
    view.onSize(300, 50);
    view.relayout();
    // 9 × (95 − 50) / 95 = 4.26.
    EXPECT_EQ(4, view.scrollOffset(9));
    // At the full position the offset is 95 - 50 = 45, which brings the end of the content to the
    // bottom of the client area.
    EXPECT_EQ(45, view.scrollOffset(95));
}

TEST_F(ViewPaintTest, ScrollBarShowsOnlyWhileFloatingOverTallerContent)
{
    addTrack(1, "track", 95);
    view.relayout();
    window.floating = true;
    view.onSize(300, 50);
    EXPECT_TRUE(window.scrollBarShown);
    EXPECT_EQ(95, window.scrollMaximum);

    window.floating = false;
    view.updateScrollBar();
    EXPECT_FALSE(window.scrollBarShown);

    window.floating = true;
    // 120 pixels hold all 95, so even a floating window has no bar.
    view.onSize(300, 120);
    EXPECT_FALSE(window.scrollBarShown);
}

TEST_F(ViewPaintTest, SuspendedPaintingDrawsNothingAndResumingRepaintsOnce)
{
    addTrack(1, "track", 30);
    view.onSize(100, 40);
    view.suspendPainting();

    EXPECT_FALSE(view.onPaint());
    // Row 35 is below the 30-pixel track, so a paint would have left the background colour there.
    EXPECT_NE(paintTestDeviceColor(background), view.backBuffer().pixel(50, 35));
    EXPECT_EQ(0, window.immediateUpdates);

    // Resuming lays the tracks out and paints at once, which is why the pane's content height and
    // the pixel are right without another call.
    view.resumePainting();
    EXPECT_FALSE(view.isPaintSuspended());
    EXPECT_EQ(1, window.immediateUpdates);
    EXPECT_EQ(30, window.paneContentHeight);
    EXPECT_EQ(paintTestDeviceColor(background), view.backBuffer().pixel(50, 35));
}

TEST_F(ViewPaintTest, ToolTipShowsAfterTheDelayAndHidesAfterItsDuration)
{
    view.onSize(100, 40);
    window.move(50, 10);
    EXPECT_TRUE(window.timerRunning());
    EXPECT_EQ(ViewPreferences::kDefaultTooltipDelayMs, window.timerInterval());

    // One millisecond short of the delay, to pin the moment the tooltip appears.
    window.advance(ViewPreferences::kDefaultTooltipDelayMs - 1);
    EXPECT_FALSE(view.isTooltipShown());
    window.advance(1);
    EXPECT_TRUE(view.isTooltipShown());
    EXPECT_EQ(ViewPreferences::kDefaultTooltipDurationMs, window.timerInterval());

    window.advance(ViewPreferences::kDefaultTooltipDurationMs);
    EXPECT_FALSE(view.isTooltipShown());
    EXPECT_FALSE(window.timerRunning());

    // A move starts the wait again.
    window.move(52, 10);
    EXPECT_EQ(ViewPreferences::kDefaultTooltipDelayMs, window.timerInterval());
}

TEST_F(ViewPaintTest, ResetPreferencesRestoresTheDefaultsAndPainting)
{
    view.preferences().holdDelay = 1000;
    view.preferences().lineStyle = ViewPreferences::kLineDotted;
    view.preferences().tooltipsEnabled = false;
    // Suspension is a state of the view and not one of its preferences, yet the reset ends it as
    // well.
    view.suspendPainting();

    view.resetPreferences();

    EXPECT_EQ(ViewPreferences::kDefaultHoldDelayMs, view.preferences().holdDelay);
    EXPECT_EQ(ViewPreferences::kLineSolid, view.preferences().lineStyle);
    EXPECT_TRUE(view.preferences().tooltipsEnabled);
    EXPECT_EQ(ViewPreferences::kChannelSingleLine, view.preferences().channelStyle);
    EXPECT_FALSE(view.isPaintSuspended());
}

} // namespace
