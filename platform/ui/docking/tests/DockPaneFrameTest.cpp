/*
 * Checks the frame of a DockPane: which part of it a point hits, how edges are tracked, and how
 * presses, drags and double clicks float or dock it. One fixture uses a pane on a shown form
 * without a layout, so the pane's own decisions can be seen; the other puts two panes under a
 * DockLayout and checks that the same gestures reach the layout's sides and sizes. Simulated mouse
 * input goes in with points relative to the pane, and the tests read back bounds, states,
 * callbacks and rendered pixels. A press first goes through the hit test, whose answer decides
 * between resizing, dragging and neither.
 */
#include "platform/ui/docking/DockPane.h"

#include "platform/ui/Form.h"
#include "platform/ui/docking/DockLayout.h"
#include "platform/ui/screens/Screens.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tests/support/ImagePixels.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace platform::ui;

namespace {

constexpr int kFramePaneId = 59420;
constexpr int kFramePaneWidth = 200;
constexpr int kFramePaneHeight = 100;
constexpr Color kFrameLowerColour{200, 30, 30};
// The two colours differ clearly, so a single pixel tells which of two overlapping panes is in
// front.
constexpr Color kFrameUpperColour{30, 30, 200};
// At most this wide, the frame the window system draws around a window.
constexpr int kFrameMargin = 8;

} // namespace

// A pane whose bar refuses what a test tells it to, and otherwise leaves
// every decision to the pane.
class RefusingFramePane : public DockPane {
public:
    using DockPane::DockPane;
    bool refusePress = false;
    bool captionEverywhere = false;

    int hitTest(Point point) const override
    {
        // The answer covers the sizing edges too, so a press there no longer starts a resize.
        return captionEverywhere ? kHitCaption : DockPane::hitTest(point);
    }
    void onPanePress(Point point) override
    {
        // The base class starts the drag from here, so leaving out its call is how a bar refuses
        // one.
        if (!refusePress)
            DockPane::onPanePress(point);
    }
};

class DockPaneFrameTest : public ShownFormTest {
protected:
    void SetUp() override
    {
        ShownFormTest::SetUp();
        form->setClientSize(600, 400);
        pane = std::make_unique<RefusingFramePane>(*form, "Frame Pane", kFramePaneId);
        pane->setBounds(100, 100, kFramePaneWidth, kFramePaneHeight);
        // Grips on all four edges, which also makes the four corners count as corners; tests that
        // need fewer set their own style.
        pane->setSizingStyle(DockPane::kEdgeMask);
        app().processEvents();
    }
    void TearDown() override
    {
        pane.reset();
        ShownFormTest::TearDown();
    }

    std::unique_ptr<RefusingFramePane> pane;
};

TEST_F(DockPaneFrameTest, HitTestByEdgeCornerCaptionAndClient)
{
    const int w = kFramePaneWidth;
    const int h = kFramePaneHeight;
    struct Case {
        const char* what;
        int style;
        bool floating;
        DockPane::Point point;
        int expected;
    };
    const int caption = pane->captionHeight();
    // The caption case probes the row caption - 2, which must lie below the top sizing edge. Were
    // that edge 4 wide, the caption would have to be at least 6 high, and the probe would be row
    // 4, just past rows 0 to 3.
    ASSERT_GT(caption, DockPane::kSizingEdgeWidth + 1);
    // Points are relative to the pane, so 199 and 99 are the last column and row, and 205 is
    // outside. A corner needs grips on both of its edges: with only the bottom one, (1, 98) is the
    // bottom edge. A floating pane answers client even where its style asks for grips.
    const Case cases[] = {
        {"left edge", DockPane::kEdgeMask, false, {0, h / 2}, DockPane::kHitLeft},
        {"top edge", DockPane::kEdgeMask, false, {w / 2, 0}, DockPane::kHitTop},
        {"right edge", DockPane::kEdgeMask, false, {w - 1, h / 2}, DockPane::kHitRight},
        {"bottom edge", DockPane::kEdgeMask, false, {w / 2, h - 1}, DockPane::kHitBottom},
        {"top left corner", DockPane::kEdgeMask, false, {1, 1}, DockPane::kHitTopLeft},
        {"top right corner", DockPane::kEdgeMask, false, {w - 2, 1}, DockPane::kHitTopRight},
        {"bottom left corner", DockPane::kEdgeMask, false, {1, h - 2}, DockPane::kHitBottomLeft},
        {"bottom right corner", DockPane::kEdgeMask, false, {w - 2, h - 2}, DockPane::kHitBottomRight},
        {"caption", DockPane::kEdgeMask, false, {w / 2, caption - 2}, DockPane::kHitCaption},
        {"client", DockPane::kEdgeMask, false, {w / 2, h / 2}, DockPane::kHitClient},
        {"outside", DockPane::kEdgeMask, false, {w + 5, h / 2}, DockPane::kHitNowhere},
        {"left without a grip", DockPane::kEdgeBottom, false, {0, h / 2}, DockPane::kHitClient},
        {"a corner with one grip is that edge", DockPane::kEdgeBottom, false, {1, h - 2}, DockPane::kHitBottom},
        {"floating: no grips", DockPane::kEdgeMask, true, {0, h / 2}, DockPane::kHitClient},
        {"floating: no corner", DockPane::kEdgeMask, true, {w / 2, h - 1}, DockPane::kHitClient},
    };
    for (const Case& c : cases) {
        pane->setSizingStyle(c.style);
        pane->setFloating(c.floating);
        // The bounds are set again after each change of docking, so every point is measured
        // against 200 x 100. The differing left position does not matter to points relative to the
        // pane.
        pane->setBounds(c.floating ? 300 : 100, 100, w, h);
        EXPECT_EQ(c.expected, pane->hitTest(c.point)) << c.what;
    }
}

TEST_F(DockPaneFrameTest, AnEdgeTracksThePointerAndACornerDoesNothing)
{
    std::vector<std::pair<int, int>> tracked;
    pane->onResizeTracked([&](int width, int height) { tracked.emplace_back(width, height); });

    // The press is on the last row, 99, and the pointer goes to 129, so the pane grows by 30 to
    // 130 while its top stays at 100.
    pressMouse(*pane, kFramePaneWidth / 2, kFramePaneHeight - 1);
    EXPECT_TRUE(pane->resizing());
    moveMouse(*pane, kFramePaneWidth / 2, kFramePaneHeight + 29);
    releaseMouse(*pane, kFramePaneWidth / 2, kFramePaneHeight + 29);
    EXPECT_FALSE(pane->resizing());
    EXPECT_EQ(kFramePaneHeight + 30, pane->height());
    EXPECT_EQ(100, pane->top());
    ASSERT_FALSE(tracked.empty());
    // Only the last notice is compared, since tracking may report sizes in between; it has to
    // agree with the size the pane ends up with.
    EXPECT_EQ(std::make_pair(kFramePaneWidth, kFramePaneHeight + 30), tracked.back());

    // The left edge moves the pane's left side and keeps its right one.
    pressMouse(*pane, 0, 60);
    // The left side goes from 100 to 80 and the width from 200 to 220, so the right side stays at
    // 300. The release repeats the point of the move and must not shift the edge a second time.
    moveMouse(*pane, -20, 60);
    releaseMouse(*pane, -20, 60);
    EXPECT_EQ(80, pane->left());
    EXPECT_EQ(kFramePaneWidth + 20, pane->width());

    // Never below the smallest size.
    pressMouse(*pane, pane->width() - 1, 60);
    // The pointer goes far past the opposite edge, where the width would come out negative without
    // the lower limit.
    moveMouse(*pane, -500, 60);
    releaseMouse(*pane, -500, 60);
    EXPECT_EQ(DockPane::kMinimumTrackedSize, pane->width());

    // Nor below the pane's own smallest size, either way.
    pane->setMinimumSize(60, 70);
    EXPECT_EQ((DockPane::Size{60, 70}), pane->minimumSize());
    // The pane is at its smallest width by now, so it is widened again to give the next drag
    // something to shrink.
    pane->setBounds(100, 100, kFramePaneWidth, kFramePaneHeight);
    pressMouse(*pane, pane->width() - 1, 60);
    moveMouse(*pane, -500, 60);
    releaseMouse(*pane, -500, 60);
    EXPECT_EQ(60, pane->width());
    pressMouse(*pane, 0, 60);
    // Pulled to the right, the left edge also shrinks the pane, so the limit of 60 has to hold
    // from this side as well.
    moveMouse(*pane, 500, 60);
    releaseMouse(*pane, 500, 60);
    EXPECT_EQ(60, pane->width());
    pressMouse(*pane, pane->width() / 2, pane->height() - 1);
    // The height has its own limit: from 100 it stops at 70, not at the 60 that applies to the
    // width.
    moveMouse(*pane, pane->width() / 2, -500);
    releaseMouse(*pane, pane->width() / 2, -500);
    EXPECT_EQ(70, pane->height());
    pane->setMinimumSize(0, 0);

    pane->setBounds(100, 100, kFramePaneWidth, kFramePaneHeight);
    // With all grips on, (1, 1) is the top left corner. It belongs to the frame, so the press must
    // not fall through to dragging, and moving the pointer leaves the size alone.
    pressMouse(*pane, 1, 1);
    EXPECT_FALSE(pane->resizing()) << "a corner";
    EXPECT_FALSE(pane->dragging()) << "a corner is the frame's";
    moveMouse(*pane, 40, 40);
    releaseMouse(*pane, 40, 40);
    EXPECT_EQ(kFramePaneWidth, pane->width());
    EXPECT_EQ(kFramePaneHeight, pane->height());
}

TEST_F(DockPaneFrameTest, APressDragsAnUnlockedDockedPaneUnlessTheBarRefuses)
{
    // Halfway down, the point hits the client area, clear of the grips, so these presses show that
    // a pane can be dragged by its inside and not just by its caption.
    const int inside = kFramePaneHeight / 2;
    struct Case {
        const char* what;
        bool locked;
        bool floating;
        bool refuse;
        bool drags;
    };
    const Case cases[] = {
        {"docked", false, false, false, true},
        {"locked", true, false, false, false},
        {"floating", false, true, false, false},
        {"refused by the bar", false, false, true, false},
    };
    for (const Case& c : cases) {
        // Unlocked first, because a locked pane ignores setFloating: the row before the floating
        // one leaves the pane locked, and it would otherwise stay docked.
        pane->setLocked(false);
        pane->setFloating(c.floating);
        pane->setLocked(c.locked);
        pane->refusePress = c.refuse;
        pressMouse(*pane, 50, inside);
        EXPECT_EQ(c.drags, pane->dragging()) << c.what;
        // Released where it was pressed, a drag ends without floating the pane; it takes a move to
        // do that.
        releaseMouse(*pane, 50, inside);
        EXPECT_FALSE(pane->dragging()) << c.what;
        EXPECT_EQ(c.floating, pane->floating()) << c.what << ": released in place";
    }
}

TEST_F(DockPaneFrameTest, ADragReleasedOutsideItsPlaceFloatsThePaneThere)
{
    // Positions are compared on the screen, since left() and top() of a docked pane and of a
    // floating one need not be measured from the same origin.
    const Rect before = pane->screenRect();
    pressMouse(*pane, 50, 50);
    ASSERT_TRUE(pane->dragging());
    moveMouse(*pane, 50, 250);
    // The pointer went from 50 to 250 with the same x, so the pane floats 200 pixels lower, with
    // its left side and width unchanged.
    releaseMouse(*pane, 50, 250);
    EXPECT_TRUE(pane->floating());
    const Rect floated = pane->screenRect();
    EXPECT_EQ(before.left, floated.left);
    EXPECT_EQ(before.top + 200, floated.top);
    EXPECT_EQ(kFramePaneWidth, floated.width());
}

// A floating pane stays inside the work area of its screen: dropped past
// its edge, or widened there, it moves back in, its top left first.
TEST_F(DockPaneFrameTest, AFloatingPaneStaysOnItsScreen)
{
    const Rect before = pane->screenRect();
    const Rect area{0, 0, before.right + 150, before.bottom + 150};
    // The made-up screen ends 150 pixels beyond the pane, so the outcome does not depend on the
    // display the test runs on.
    Screens::replaceList(std::vector<Screens::Screen>{{area, area}});
    // Dropped 200 pixels to the right: past the edge by 50.
    pressMouse(*pane, 50, 50);
    moveMouse(*pane, 250, 50);
    releaseMouse(*pane, 250, 50);
    ASSERT_TRUE(pane->floating());
    // Its frame, a few pixels around the pane, against the edge.
    const Rect dropped = pane->screenRect();
    EXPECT_LE(dropped.right, area.right) << "dropped past the edge, it lies inside";
    EXPECT_GT(dropped.right, area.right - kFrameMargin) << "against the edge";
    EXPECT_EQ(kFramePaneWidth, dropped.width());
    EXPECT_NEAR(before.top, dropped.top, kFrameMargin) << "at the height it was dropped";
    // Widened beyond the work area: its left edge on the screen's.
    pane->setPaneWidth(area.width() + 40);
    const int widenedLeft = pane->screenRect().left;
    EXPECT_GE(widenedLeft, area.left);
    EXPECT_LT(widenedLeft, area.left + kFrameMargin);
    pane->setPaneWidth(kFramePaneWidth);
    EXPECT_EQ(widenedLeft, pane->screenRect().left) << "narrower, it stays where it was put";
    // The replaced list is not part of the fixture, so it has to be taken back here before other
    // tests ask for the screens.
    Screens::replaceList(std::nullopt);
}

TEST_F(DockPaneFrameTest, ADoubleClickTogglesDockingEvenWhenLocked)
{
    doubleClickMouse(*pane, 50, 50);
    EXPECT_TRUE(pane->floating());
    doubleClickMouse(*pane, 50, 50);
    EXPECT_FALSE(pane->floating());

    // The lock is checked on the way through setFloating, while a double click toggles the pane
    // regardless of it, in both directions.
    pane->setLocked(true);
    pane->setFloating(true);
    EXPECT_FALSE(pane->floating()) << "the program may not float a locked pane";
    doubleClickMouse(*pane, 50, 50);
    EXPECT_TRUE(pane->floating()) << "the user's double click still does";
    doubleClickMouse(*pane, 50, 50);
    EXPECT_FALSE(pane->floating());
}

TEST_F(DockPaneFrameTest, TheBarMayTakeOverTheHitTest)
{
    pane->captionEverywhere = true;
    // This point is on the bottom edge and would start a resize by the pane's own hit test. The
    // press follows the overridden answer instead, so a subclass can turn a grip into a caption.
    pressMouse(*pane, kFramePaneWidth / 2, kFramePaneHeight - 1);
    EXPECT_FALSE(pane->resizing());
    EXPECT_TRUE(pane->dragging()) << "the caption drags";
    releaseMouse(*pane, kFramePaneWidth / 2, kFramePaneHeight - 1);
}

TEST_F(DockPaneFrameTest, TheClientResizeNoticeAndTheChildFollowEveryResize)
{
    Panel child(*pane);
    pane->setChild(child);
    // The borders count as left, top, right and bottom. They shrink the child but not the client
    // size: at 240 x 130 the client is 240 wide and the child 240 - 2 - 4 = 234.
    pane->setBorders({2, 3, 4, 5});
    std::vector<std::pair<int, int>> told;
    pane->onClientResize([&](int width, int height) { told.emplace_back(width, height); });

    const int caption = pane->captionHeight();
    // The sizes grow, shrink and then change in height alone, so a notice tied to the width only
    // would be missed in the last step.
    const std::pair<int, int> sizes[] = {{240, 130}, {180, 90}, {180, 160}};
    for (const auto& [width, height] : sizes) {
        pane->setBounds(100, 100, width, height);
        // Notices are waited for, as they may come only once events are processed, and the last
        // one must match: the full width, and the height less the caption.
        ASSERT_TRUE(waitFor([&] { return !told.empty() && told.back() == std::make_pair(width, height - caption); }))
            << width << "x" << height;
        EXPECT_EQ(width - 2 - 4, child.width());
        EXPECT_EQ(height - caption - 3 - 5, child.height());
    }
    const std::size_t heard = told.size();
    // The size is the 180 x 160 of the last step and only the place is new, so the count of
    // notices must stand still.
    pane->setBounds(120, 110, 180, 160);
    app().processEvents();
    EXPECT_EQ(heard, told.size()) << "a move is no resize";
}

TEST_F(DockPaneFrameTest, RecalculatingTheFrameKeepsPositionSizeAndStacking)
{
    pane->setBackgroundColor(kFrameLowerColour);
    DockPane upper(*form, "Upper", kFramePaneId + 1);
    upper.setBackgroundColor(kFrameUpperColour);
    // This pane covers 150 to 250 across and 150 to 230 down, so it overlaps the lower one, which
    // ends at 300 and 200, in a block of 100 x 50.
    upper.setBounds(150, 150, 100, 80);
    app().processEvents();

    pane->recalcFrame();
    app().processEvents();
    EXPECT_EQ(100, pane->left());
    EXPECT_EQ(100, pane->top());
    EXPECT_EQ(kFramePaneWidth, pane->width());
    EXPECT_EQ(kFramePaneHeight, pane->height());
    const Image shot = form->render();
    // The point (200, 195) lies in the overlap and would show the lower colour had recalcFrame
    // raised its pane; (120, 190) is left of the overlap, where only the lower pane can show.
    EXPECT_EQ(kFrameUpperColour, shot.pixel(200, 195)) << "the upper pane stays above";
    EXPECT_EQ(kFrameLowerColour, shot.pixel(120, 190));
}

TEST_F(DockPaneFrameTest, TheCaptionShowsWholeOrNotAtAll)
{
    // A tool bar's column at the left edge is far narrower than its caption;
    // a pane across the window has room for it.
    // captionWidth() is the narrowest pane that shows it.
    DockPane bar(*form, "Main Toolbar", kFramePaneId + 1);
    const int whole = bar.captionWidth();
    // The caption's width has to lie between 42 and 200, or the first and last cases below would
    // fall on the wrong side of it and test nothing.
    ASSERT_GT(whole, 42);
    ASSERT_LT(whole, kFramePaneWidth);
    struct Case {
        const char* what;
        int width;
        bool textShown;
    };
    const Case cases[] = {
        {"a column as wide as a tool bar's buttons", 42, false},
        {"a pixel narrower than the caption", whole - 1, false},
        {"as wide as the caption", whole, true},
        {"a pane with room for the caption", kFramePaneWidth, true},
    };
    bar.setCaptionColors({Color{20, 20, 20}, Color{90, 90, 90}, Color{20, 20, 20}, Color{90, 90, 90},
                          Color{0, 0, 0}, Color::white()});
    for (const Case& c : cases) {
        bar.setBounds(0, 0, c.width, kFramePaneHeight);
        app().processEvents();
        const int caption = bar.captionHeight();
        const Image shot = bar.render();
        // The band is read by columns up to the width less 2, so the image must be exactly as wide
        // as the pane.
        ASSERT_EQ(c.width, shot.width()) << c.what;
        // Inside the frame line, the caption band is its gradient alone
        // unless text is drawn over it.
        EXPECT_EQ(c.textShown, imagepixels::BandHasMarks(shot, 2, 2, c.width - 2, caption - 1)) << c.what;
        // Only the text goes when there is no room for it. The band still takes its height from
        // the client area, so the contents do not jump as the pane gets narrower.
        EXPECT_EQ(kFramePaneHeight - caption, bar.clientHeight()) << c.what << ": the caption bar stays";
    }
}

// Two panes held by a layout in a window of 800 x 600. The right one is added first and takes the
// full height, 200 wide; the bottom one gets the remaining 600 across, 100 high, which leaves the
// central panel 600 x 500.
class DockPaneInLayoutTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<Form>("Frame panes");
        form->setClientSize(800, 600);
        central = std::make_unique<Panel>(*form);
        right = std::make_unique<DockPane>(*form, "Right", kFramePaneId);
        bottom = std::make_unique<DockPane>(*form, "Bottom", kFramePaneId + 1);
        // Each pane has a grip only on the edge facing the central panel, the one that can move
        // while its other edges are held by the window or a neighbour.
        right->setSizingStyle(DockPane::kEdgeLeft);
        bottom->setSizingStyle(DockPane::kEdgeTop);
        layout = std::make_unique<DockLayout>(*form);
        layout->setCentral(central.get());
        layout->addPane(*right, {DockSide::Right, DockSides::kAny, true, 200});
        layout->addPane(*bottom, {DockSide::Bottom, DockSides::kAny, true, 100});
        form->show();
        app().processEvents();
    }
    void TearDown() override
    {
        // As the layout refers to the panes and the central panel, it is taken down before them.
        layout.reset();
        bottom.reset();
        right.reset();
        central.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<Form> form;
    std::unique_ptr<Panel> central;
    std::unique_ptr<DockPane> right, bottom;
    std::unique_ptr<DockLayout> layout;
};

TEST_F(DockPaneInLayoutTest, TrackingAnEdgeGivesTheLayoutTheNewSize)
{
    // Pulling the left edge out by 50 makes the pane 250 wide, so it starts at 800 - 250 = 550.
    // The layout must store that size, and the central panel gives up the same 50 pixels.
    pressMouse(*right, 0, 300);
    moveMouse(*right, -50, 300);
    releaseMouse(*right, -50, 300);
    EXPECT_EQ(250, layout->paneSize(*right));
    EXPECT_EQ(550, right->left());
    EXPECT_EQ(550, central->width());

    // The same upwards: 40 more make 140, and the central panel keeps 600 - 140 = 460.
    pressMouse(*bottom, 100, 0);
    moveMouse(*bottom, 100, -40);
    releaseMouse(*bottom, 100, -40);
    EXPECT_EQ(140, layout->paneSize(*bottom));
    EXPECT_EQ(460, central->height());
}

TEST_F(DockPaneInLayoutTest, TheUserFloatsAndDocksThroughTheLayout)
{
    // The pane toggles itself, but the layout must learn of it: its side becomes Floating and the
    // space is handed to the central panel.
    doubleClickMouse(*right, 100, 300);
    EXPECT_EQ(DockSide::Floating, layout->side(*right));
    EXPECT_TRUE(right->floating());
    EXPECT_EQ(800, central->width()) << "the right side is free";

    layout->setLocked(true);
    // The layout remembers the side the pane was last docked to, so a second double click puts it
    // back at the right with its 200 pixels, and the central panel returns to 600.
    doubleClickMouse(*right, 100, 100);
    EXPECT_EQ(DockSide::Right, layout->side(*right)) << "back to its side, locked or not";
    EXPECT_FALSE(right->floating());
    EXPECT_EQ(600, central->width());

    pressMouse(*bottom, 300, 50);
    EXPECT_FALSE(bottom->dragging()) << "locked";
    releaseMouse(*bottom, 300, -200);
    layout->setLocked(false);
    // Taken after the locked attempt, so the distance below is that of the second drag alone.
    const int topBefore = bottom->screenRect().top;
    pressMouse(*bottom, 300, 50);
    // From 50 to -200 is 250 pixels up. The pane began at 500 in the window, so the pointer ends
    // at 300 of 600, far from the top and bottom edges, and the pane floats.
    releaseMouse(*bottom, 300, -200);
    EXPECT_EQ(DockSide::Floating, layout->side(*bottom));
    EXPECT_EQ(topBefore - 250, bottom->screenRect().top);
}
