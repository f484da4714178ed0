/*
 * Checks the tracking tooltip against a real Form: its size, place and colours, its wrapping, and
 * the handlers that pointer events reach. Pointer input comes from the Simulate functions, which
 * deliver at once, so results are read without running the event loop. The last two tests use the
 * same form for a ChildWindow, to check image cursors and a press handed over in code.
 */
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageCursor.h"
#include "platform/ui/SystemColors.h"
#include "platform/ui/tooltips/TrackingToolTip.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <string>
#include <vector>

using platform::ui::ChildWindow;
using platform::ui::TrackingToolTip;

namespace {

class TrackingToolTipTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("owner");
        form->setBounds(40, 30, 300, 200);
        form->show();
        tip = std::make_unique<TrackingToolTip>(*form);
    }
    void TearDown() override
    {
        // The tip goes before the form, because its window is a child of the form's window.
        tip.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<TrackingToolTip> tip;
};

TEST_F(TrackingToolTipTest, ShowsItsTextAtTheTrackedPointWithItsMargins)
{
    tip->setText("a value");
    // Taken with the default margins of zero, as the base for the next comparison.
    const int plainWidth = tip->width();
    tip->setMargins({3, 4, 5, 6});
    // Left 3 and right 5 add 8; top and bottom do not count towards the width.
    EXPECT_EQ(plainWidth + 8, tip->width());
    tip->trackPosition(120, 90);
    // Placing the tip must not show it.
    EXPECT_FALSE(tip->active());
    tip->trackActivate(true);
    EXPECT_TRUE(tip->active());
    const ChildWindow::Point topLeft = tip->clientToScreen({0, 0});
    EXPECT_EQ(120, topLeft.x);
    EXPECT_EQ(90, topLeft.y);
    const platform::ui::Image shown = tip->render();
    ASSERT_FALSE(shown.empty());
    // The corner belongs to the frame, which is drawn in the text colour.
    EXPECT_EQ(platform::ui::SystemColors::get(platform::ui::SystemColors::kInfoText), shown.pixel(0, 0));
    // Inside the one-pixel frame but still in the margins, as the text begins at (4, 5), so the
    // plain background shows.
    EXPECT_EQ(platform::ui::SystemColors::get(platform::ui::SystemColors::kInfoBackground), shown.pixel(2, 2));
    tip->trackActivate(false);
    EXPECT_FALSE(tip->active());
}

TEST_F(TrackingToolTipTest, AMaximumWidthWrapsALongText)
{
    tip->setText("several words that make a long tip text");
    // The default maximum is wide enough to keep this text on one line.
    const int oneLine = tip->height();
    tip->setMaxWidth(60);
    // The margins are zero here, so just the frame's two sides may come on top of the 60.
    EXPECT_LE(tip->width(), 60 + 2 * TrackingToolTip::kFrameWidth);
    EXPECT_GT(tip->height(), oneLine);
}

TEST_F(TrackingToolTipTest, PointerEventsAndOneLeaveNoticePerRequestReachTheHandlers)
{
    tip->setText("tip");
    tip->trackActivate(true);
    std::vector<std::string> heard;
    tip->onPointerMove([&](const ChildWindow::PointerEvent& e) { heard.push_back("move " + std::to_string(e.x)); });
    tip->onButtonDown([&](const ChildWindow::PointerEvent& e) {
        heard.push_back(std::string(e.button == ChildWindow::MouseButton::Left ? "left " : "right ") +
                        std::to_string(e.x) + "," + std::to_string(e.y));
    });
    tip->onDoubleClick([&](const ChildWindow::PointerEvent&) { heard.push_back("double"); });
    tip->onMouseLeave([&] { heard.push_back("leave"); });

    platform::ui::hoverMouse(*tip, 4, 3);
    // No request has been made yet, so this leave must stay unheard.
    platform::ui::leaveWidget(*tip);
    tip->requestMouseLeave();
    platform::ui::leaveWidget(*tip);
    // The leave before used up the request, so this one is silent too.
    platform::ui::leaveWidget(*tip);
    platform::ui::pressMouse(*tip, 5, 6);
    platform::ui::pressMouse(*tip, 7, 2, true);
    // Sends a double-click event and a release but no press, so "double" is heard with no "right
    // 1,1" before it.
    platform::ui::doubleClickMouse(*tip, 1, 1, true);
    EXPECT_EQ((std::vector<std::string>{"move 4", "leave", "left 5,6", "right 7,2", "double"}), heard);
}

TEST_F(TrackingToolTipTest, AnImageCursorKeepsItsHotSpotAndAShapeClearsIt)
{
    platform::ui::Image picture(16, 16);
    picture.fill(platform::ui::Color::white());
    const platform::ui::ImageCursor cursor(picture, {5, 9}, platform::ui::Color::white());
    EXPECT_EQ((platform::ui::ImageCursor::HotSpot{5, 9}), cursor.hotSpot());
    ChildWindow window(*form);
    // A window that was given no image cursor has no hot spot to report.
    EXPECT_FALSE(platform::ui::ImageCursor::hotSpotOn(window));
    cursor.applyTo(window);
    const auto spot = platform::ui::ImageCursor::hotSpotOn(window);
    ASSERT_TRUE(spot);
    EXPECT_EQ(5, spot->x);
    EXPECT_EQ(9, spot->y);
    // A standard shape takes the place of the image cursor, and the recorded hot spot must go with
    // it.
    window.setCursorShape(platform::ui::CursorShape::Cross);
    EXPECT_FALSE(platform::ui::ImageCursor::hotSpotOn(window));
}

TEST_F(TrackingToolTipTest, AChildWindowTakesAPressHandedToIt)
{
    ChildWindow window(*form);
    std::vector<int> pressedAt;
    window.onButtonDown([&](const ChildWindow::PointerEvent& e) {
        pressedAt.push_back(e.x);
        pressedAt.push_back(e.y);
    });
    ChildWindow::PointerEvent press;
    press.x = 12;
    press.y = 34;
    // No Qt mouse event is involved: the handler gets the coordinates as they were set, which is
    // how an owner can pass on a click that landed on the tip.
    window.sendButtonDown(press);
    EXPECT_EQ((std::vector<int>{12, 34}), pressedAt);
}

} // namespace
