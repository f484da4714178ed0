/*
 * Checks how a Frame fits its pane to the tracks of a View, docked and floating, and how the
 * frame's window passes mouse and timer events on to the view. The fixture builds form, view with
 * one 120-pixel row, then frame; each test resizes the pane or sends input and reads the result
 * back from pane, window and view. Docked, the content sets the pane's height; floating, the pane
 * keeps its own height and a scroll bar makes up for what is missing.
 */
#include "app/views/timeline/Frame.h"
#include "app/views/timeline/View.h"
#include "app/views/timeline/tests/TimelineTestSupport.h"

#include "platform/ui/Form.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/timers/WindowTimerClock.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <memory>
#include <string>
#include <vector>

using MultiTrackView::Frame;
using MultiTrackView::View;
using timelinetest::TestTrack;

namespace {

class TimelineFrameTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("main");
        form->setBounds(0, 0, 600, 400);
        form->show();
        view = std::make_unique<View>();
        auto track = std::make_unique<TestTrack>(*view, 1, journal);
        track->addRow(kContentHeight);
        view->addTrack(std::move(track));
        frame = std::make_unique<Frame>(*form, *view, kControlId);
        frame->pane().setBounds(0, 0, 500, 50);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, because the frame was built on references to
        // the form and the view. The resets are explicit so that all three are gone before
        // UiTest::TearDown runs; the members' own destruction would come after it.
        frame.reset();
        view.reset();
        form.reset();
        UiTest::TearDown();
    }

    static constexpr int kContentHeight = 120;
    static constexpr int kControlId = 59420;
    // What a docked pane needs beyond its client area and caption: two edges and one border,
    // counted for the top and again for the bottom.
    static constexpr int kEdges =
        2 * (2 * platform::ui::SystemMetrics::kEdgeHeight + platform::ui::SystemMetrics::kBorderHeight);

    // Declared first and so destroyed last: the track in the view writes to it by reference.
    std::vector<std::string> journal;
    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<View> view;
    std::unique_ptr<Frame> frame;
};

TEST_F(TimelineFrameTest, DockedPaneGrowsToTheContentWithoutAScrollBar)
{
    EXPECT_EQ(std::string(Frame::kCaption), frame->pane().caption());
    view->relayout(View::kComputeHeight);

    EXPECT_FALSE(frame->isFloating());
    EXPECT_EQ(kContentHeight + frame->pane().captionHeight() + kEdges, frame->pane().height());
    EXPECT_FALSE(frame->window().window().scrollBarShown());
    EXPECT_EQ(frame->pane().clientHeight(), view->getClientHeight());
}

TEST_F(TimelineFrameTest, FloatingPaneShowsTheScrollBarWhileTheTracksAreTaller)
{
    frame->setFloating(true);
    ASSERT_TRUE(frame->isFloating());
    // A floating pane's height is its caption plus the client area, without kEdges, so this leaves
    // 60 pixels for 120 pixels of content.
    frame->pane().setBounds(0, 0, 500, frame->pane().captionHeight() + 60);
    EXPECT_EQ(60, view->getClientHeight());
    EXPECT_TRUE(frame->window().window().scrollBarShown());

    // Relayouts keep a floating pane's size.
    view->relayout(View::kComputeHeight);
    EXPECT_EQ(frame->pane().captionHeight() + 60, frame->pane().height());

    // Docking fits the pane to the content again without a relayout call.
    frame->setFloating(false);
    EXPECT_FALSE(frame->window().window().scrollBarShown());
    EXPECT_EQ(kContentHeight + frame->pane().captionHeight() + kEdges, frame->pane().height());
}

TEST_F(TimelineFrameTest, WindowHandsMouseAndTimerEventsToTheStates)
{
    platform::ui::WindowTimerClock clock;
    frame->pane().setBounds(0, 0, 500, 200);
    platform::ui::ChildWindow& window = frame->window().window();

    platform::ui::hoverMouse(window, 300, 20);
    EXPECT_EQ(300, view->controller().getMoveX());
    EXPECT_TRUE(window.timerRunning(View::kTimerId));

    clock.advance(view->preferences().tooltipDelay);
    EXPECT_TRUE(view->isTooltipShown());
    // The same window timer measures both waits, and it stops once the tooltip is hidden.
    clock.advance(view->preferences().tooltipDuration);
    EXPECT_FALSE(view->isTooltipShown());
    EXPECT_FALSE(window.timerRunning(View::kTimerId));

    // A press on empty time area drags a band with the mouse captured.
    platform::ui::pressMouse(window, 300, 20);
    EXPECT_EQ(view->controller().getState(View::kDragSelectState), view->controller().getCurrentState());
    EXPECT_TRUE(window.hasCapture());
    platform::ui::releaseMouse(window, 320, 30);
    EXPECT_EQ(view->controller().getState(View::kWaitState), view->controller().getCurrentState());
    EXPECT_FALSE(window.hasCapture());
}

} // namespace
