/*
 * Tests the grid's tool tip control with simulated mouse input, and the functions that pick the
 * work area for a rectangle or a point. The first fixture shows a tip over a child window that
 * records the presses it receives, so the tests can see whether a click on the tip was passed on
 * and where it landed. The second replaces the list of screens with a made-up one and drops it
 * again after each test.
 */
#include "app/propgrid/JOZToolTipCtrl.h"
#include "app/propgrid/WorkArea.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <vector>

using platform::ui::ChildWindow;

namespace {

class ToolTipCtrlTest : public UiTest {
protected:
    // Every test starts with the tip already active at grid point (50, 40), converted to screen
    // coordinates because the tip is placed on the screen and not inside the grid.
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("grid");
        form->setBounds(60, 40, 320, 240);
        form->show();
        grid = std::make_unique<ChildWindow>(*form);
        grid->setBounds(10, 20, 250, 150);
        grid->onButtonDown([this](const ChildWindow::PointerEvent& e) { gridPresses.push_back({e.x, e.y}); });
        tip = std::make_unique<JOZToolTipCtrl>(*grid);
        tip->tip().setText("a value cut off in its cell");
        shownAt = grid->clientToScreen({50, 40});
        tip->tip().trackPosition(shownAt.x, shownAt.y);
        tip->tip().trackActivate(true);
    }
    void TearDown() override
    {
        // The tip was built on the grid window and the window on the form, so they go in the
        // reverse order.
        tip.reset();
        grid.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<ChildWindow> grid;
    std::unique_ptr<JOZToolTipCtrl> tip;
    ChildWindow::Point shownAt;
    std::vector<ChildWindow::Point> gridPresses;
};

TEST_F(ToolTipCtrlTest, LeavingTheTipHidesItOnceTheMoveAskedForTheNotice)
{
    ASSERT_TRUE(tip->tip().active());
    // No move yet: no notice asked for, so leaving changes nothing.
    platform::ui::leaveWidget(tip->tip());
    EXPECT_TRUE(tip->tip().active());
    // The move is what starts the tracking of the pointer. The same leave that had no effect above
    // now hides the tip and ends the tracking.
    platform::ui::hoverMouse(tip->tip(), 3, 3);
    EXPECT_TRUE(tip->isTracking());
    platform::ui::leaveWidget(tip->tip());
    EXPECT_FALSE(tip->tip().active());
    EXPECT_FALSE(tip->isTracking());
    EXPECT_TRUE(gridPresses.empty());
}

TEST_F(ToolTipCtrlTest, ALeftPressHidesTheTipAndReachesTheGridAtTheSamePoint)
{
    platform::ui::pressMouse(tip->tip(), 5, 6);
    EXPECT_FALSE(tip->tip().active());
    // Must hold before the first element is read, so the test stops here if no press arrived.
    ASSERT_EQ(1u, gridPresses.size());
    // The tip's corner is at (50, 40) in the grid, so a press at (5, 6) inside the tip is (55, 46)
    // for the grid. Passing on the tip's own coordinates would give (5, 6).
    EXPECT_EQ(55, gridPresses[0].x);
    EXPECT_EQ(46, gridPresses[0].y);
}

TEST_F(ToolTipCtrlTest, ARightPressOrDoubleClickOnlyHidesTheTip)
{
    platform::ui::pressMouse(tip->tip(), 5, 6, true);
    EXPECT_FALSE(tip->tip().active());
    // The press above hid the tip, so it is shown again to let the double click prove its own
    // effect.
    tip->tip().trackActivate(true);
    platform::ui::doubleClickMouse(tip->tip(), 5, 6, true);
    EXPECT_FALSE(tip->tip().active());
    EXPECT_TRUE(gridPresses.empty());
}

class WorkAreaTest : public UiTest {
protected:
    void TearDown() override
    {
        // The replaced list is shared by the whole process, so it is dropped here to keep the
        // made-up screens out of other tests.
        platform::ui::Screens::replaceList(std::nullopt);
        UiTest::TearDown();
    }
};

TEST_F(WorkAreaTest, WorkAreasComeFromTheScreenNearestTheRectangleOrPoint)
{
    // A primary screen, and one right of it that starts below the origin.
    const std::vector<platform::ui::Screens::Screen> screens = {
        {{0, 0, 800, 600}, {0, 0, 800, 570}},
        {{800, 300, 1440, 780}, {830, 300, 1440, 780}},
    };
    platform::ui::Screens::replaceList(screens);
    EXPECT_EQ(screens[0].workArea, getWorkAreaOfRect({100, 100, 200, 120}));
    // This rectangle crosses the border at x = 800, with 20 units of its width on the first screen
    // and 100 on the second, so the second wins.
    EXPECT_EQ(screens[1].workArea, getWorkAreaOfRect({780, 400, 900, 420}));
    EXPECT_EQ(screens[1].workArea, getWorkAreaOfRect({2000, 900, 2100, 950}));
    EXPECT_EQ(screens[0].workArea, getWorkAreaOfPoint({799, 100}));
    // The right edge does not belong to a screen: 799 is on the first and 800 on the second. That
    // point is left of the second work area, which begins at 830, so the choice goes by the
    // screen's bounds.
    EXPECT_EQ(screens[1].workArea, getWorkAreaOfPoint({800, 300}));
    // On neither screen: 100 above the second, but at least 200 right of the first, so the second
    // is nearer.
    EXPECT_EQ(screens[1].workArea, getWorkAreaOfPoint({1000, 200}));
    EXPECT_EQ(screens[0].workArea, getWorkAreaOfPoint({-50, -50}));
}

} // namespace
