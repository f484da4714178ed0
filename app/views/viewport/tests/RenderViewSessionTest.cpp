/*
 * Drives a RenderView with simulated mouse, wheel and keyboard input, and in places through direct
 * handler calls, then compares what reached the tool, the renderer and the main frame with
 * expected log lines. The fixture empties toolLog, renderer.calls and frame.log once the view is
 * shown, so the expected lists hold only what the test itself caused. menuAt() and flagsText()
 * rebuild the text that RecordingFrame and NotingTool write, so the formats on both sides have to
 * change together.
 */
#include "app/views/viewport/tests/RenderViewTestSupport.h"

#include "app/controls/GuiMessages.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ImageCursor.h"
#include "platform/ui/tests/support/Simulate.h"
#include "tools/cameras/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using viewporttest::RenderViewTest;

// The tests give points in the window's own coordinates, but the frame is asked for a menu in
// screen coordinates, so the point is converted before it is formatted.
std::string menuAt(const platform::ui::FrameView& window, int x, int y)
{
    const platform::ui::FrameView::Point screen = window.clientToScreen({x, y});
    return "menu " + std::to_string(screen.x) + "," + std::to_string(screen.y);
}

// Has to match the ending that NotingTool::note() puts on its lines.
std::string flagsText(unsigned flags)
{
    return " flags " + std::to_string(flags);
}

TEST_F(RenderViewTest, ADragThatBeganInTheViewIsFollowedOutsideItUntilTheRelease)
{
    platform::ui::pressMouse(window(), 10, 12);
    EXPECT_TRUE(view->isLeftButtonDown());
    EXPECT_TRUE(window().hasFocus());
    EXPECT_TRUE(window().hasCapture());
    // With a view 60 high this is the point -15,90, left of the view and below it. The log must
    // show it unclamped, and the move must start from the press point 10,12.
    platform::ui::moveMouse(window(), -15, kViewHeight + 30);
    platform::ui::releaseMouse(window(), -15, kViewHeight + 30);
    EXPECT_FALSE(view->isLeftButtonDown());
    EXPECT_FALSE(window().hasCapture());
    const std::string outside = std::to_string(-15) + "," + std::to_string(kViewHeight + 30);
    // The flags describe the buttons held at the event, so the release no longer carries the left
    // button.
    EXPECT_EQ((std::vector<std::string>{"leftDown 10,12" + flagsText(platform::ui::MouseKeyFlags::kLeft),
                                        "move 10,12 -> " + outside + flagsText(platform::ui::MouseKeyFlags::kLeft),
                                        "leftUp " + outside + flagsText(0)}),
              toolLog);
}

TEST_F(RenderViewTest, MovesWithoutAButtonReachNothingButTheCursor)
{
    platform::ui::hoverMouse(window(), 5, 6);
    platform::ui::hoverMouse(window(), 7, 8);
    EXPECT_TRUE(toolLog.empty());
    EXPECT_TRUE(renderer.calls.empty()) << "nothing reached the input, which would have asked for a frame";
    // No hot spot means that no image cursor is set on the window; the next check adds that the
    // plain arrow is shown.
    EXPECT_FALSE(platform::ui::ImageCursor::hotSpotOn(window()).has_value());
    EXPECT_EQ(platform::ui::CursorShape::Arrow, platform::ui::cursorOf(window()));

    // While selecting targets the selection cursor shows, on moves and on
    // left presses.
    view->secondarySelectionStatusChanged(true);
    platform::ui::hoverMouse(window(), 9, 9);
    const auto hotSpot = platform::ui::ImageCursor::hotSpotOn(window());
    // Has to be fatal, because the next check dereferences the optional.
    ASSERT_TRUE(hotSpot.has_value()) << "the selection cursor's picture was not found";
    EXPECT_EQ((platform::ui::ImageCursor::HotSpot{RenderView::kSelectionCursorHotSpotX,
                                                   RenderView::kSelectionCursorHotSpotY}),
              *hotSpot);
    EXPECT_TRUE(toolLog.empty());

    view->secondarySelectionStatusChanged(false);
    // The cursor is not expected to change with the status alone: a move follows so that the view
    // can choose it again.
    platform::ui::hoverMouse(window(), 10, 10);
    EXPECT_FALSE(platform::ui::ImageCursor::hotSpotOn(window()).has_value());
    view->secondarySelectionStatusChanged(true);
    // The move above took the selection cursor off and no move has happened since, so a hot spot
    // found after this press was set by the press itself.
    platform::ui::pressMouse(window(), 11, 11);
    EXPECT_TRUE(platform::ui::ImageCursor::hotSpotOn(window()).has_value());
    platform::ui::releaseMouse(window(), 11, 11);
}

TEST_F(RenderViewTest, ARightDoubleClickIsAPressAndAReleaseAtItsPoint)
{
    // While selecting, right releases go to the tool rather than a menu.
    view->secondarySelectionStatusChanged(true);
    platform::ui::doubleClickMouse(window(), 12, 14, true);
    // The double click's press and release, then the release that ends it.
    EXPECT_EQ((std::vector<std::string>{"rightDown 12,14" + flagsText(platform::ui::MouseKeyFlags::kRight),
                                        "rightUp 12,14" + flagsText(platform::ui::MouseKeyFlags::kRight),
                                        "rightUp 12,14" + flagsText(0)}),
              toolLog);
    EXPECT_FALSE(view->isRightButtonDown());
    EXPECT_FALSE(window().hasCapture());
    // While selecting, neither of the two right releases may ask the frame for a menu.
    EXPECT_TRUE(frame.log.empty());

    view->secondarySelectionStatusChanged(false);
    platform::ui::doubleClickMouse(window(), 12, 14, true);
    // Calling front() on an empty vector is undefined, so an empty log has to end the test here.
    // The double click contains two right releases, and only the first menu request is pinned.
    ASSERT_FALSE(frame.log.empty());
    EXPECT_EQ(menuAt(window(), 12, 14), frame.log.front());
}

TEST_F(RenderViewTest, TheKeyboardsContextMenuOpensAtTheCentreAndARightClickAtItsRelease)
{
    // Key events go to the widget with the focus, so the window needs it before the menu key is
    // pressed.
    window().takeFocus();
    platform::ui::pressMenuKey(window());
    // A key press has no mouse point, so the centre is expected: 40,30 for a view of 80 by 60.
    EXPECT_EQ(std::vector<std::string>{menuAt(window(), kViewWidth / 2, kViewHeight / 2)}, frame.log);

    frame.log.clear();
    // Press and release use different points so that the log tells which of them places the menu.
    platform::ui::pressMouse(window(), 3, 4, true);
    platform::ui::releaseMouse(window(), 6, 7, true);
    EXPECT_EQ(std::vector<std::string>{menuAt(window(), 6, 7)}, frame.log);
    // The menu's command ends it.
    EXPECT_TRUE(input.getState().m_contextMenuShown);
    view->endContextMenu();
    EXPECT_FALSE(input.getState().m_contextMenuShown);
}

TEST_F(RenderViewTest, ASizeWithoutAreaIsNotPassedToTheRenderer)
{
    struct Size {
        int width;
        int height;
    };
    // Covers both sides zero and each side zero alone.
    for (const Size size : {Size{0, 0}, Size{30, 0}, Size{0, 25}}) {
        window().setBounds(0, 0, size.width, size.height);
        // Lets a pending size event arrive before the next bounds replace it.
        app().processEvents();
    }
    // rfind() with position 0 can match only at the start of the string, so this is a test for the
    // prefix.
    for (const std::string& call : renderer.calls)
        EXPECT_NE(0u, call.rfind("resize", 0)) << call;
    // Combines the two non-zero sides used above. Without this step the test would also pass if
    // sizes were not reported to the renderer at all.
    window().setBounds(0, 0, 30, 25);
    app().processEvents();
    EXPECT_EQ(1, countCalls("resize 30 25"));
}

TEST_F(RenderViewTest, PaintingTellsTheMainFrameAndAsksForAFrame)
{
    view->OnPaint();
    EXPECT_EQ(view.get(), frame.renderView);
    EXPECT_EQ((std::vector<std::string>{"setRenderView view"}), frame.log);
    EXPECT_EQ((std::vector<std::string>{"requestRedraw"}), renderer.calls);
    // Destroying the window must make the view sign off at the frame, which then holds null
    // instead of a pointer to a view without a window.
    view->DestroyWindow();
    EXPECT_EQ(nullptr, frame.renderView);
}

TEST_F(RenderViewTest, TheWheelAndMiddleButtonReachTheInput)
{
    // Viewport 0 shows the perspective camera; the wheel moves it.
    const Camera& camera = viewports.getCamera(viewports.getActiveCameraName());
    // A copy of the number, while camera is a reference, so the later call reads the zoom after
    // the wheel turn.
    const float zoom = camera.getZoomValue();
    platform::ui::turnWheel(window(), -120);
    EXPECT_NE(zoom, camera.getZoomValue());
    // Called directly so that the handler's return value can be checked.
    EXPECT_FALSE(view->OnMouseWheel(0, 120, 1, 1));

    // The middle button is driven through the handlers themselves: flags first, then the point.
    // The move's starting point 2,3 in the log comes from this press.
    view->OnMButtonDown(static_cast<int>(platform::ui::MouseKeyFlags::kMiddle), 2, 3);
    EXPECT_TRUE(view->isMiddleButtonDown());
    EXPECT_TRUE(window().hasCapture());
    view->OnMouseMove(static_cast<int>(platform::ui::MouseKeyFlags::kMiddle), 4, 5);
    view->OnMButtonUp(0, 4, 5);
    EXPECT_FALSE(view->isMiddleButtonDown());
    EXPECT_FALSE(window().hasCapture());
    EXPECT_EQ((std::vector<std::string>{"middleDown 2,3" + flagsText(platform::ui::MouseKeyFlags::kMiddle),
                                        "move 2,3 -> 4,5" + flagsText(platform::ui::MouseKeyFlags::kMiddle),
                                        "middleUp 4,5" + flagsText(0)}),
              toolLog);
}

} // namespace
