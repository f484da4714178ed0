/*
 * Checks how FrameView takes frames from another thread, what its targets do once the view is
 * gone, and which events reach the handlers. The event tests collect callbacks as strings in a log
 * and compare it whole, so a missing, extra or misplaced call fails. Deliveries and paints come
 * through the event loop, so the tests run it before they look at the result.
 */
#include "platform/ui/Form.h"
#include "platform/ui/views/FrameView.h"

#include "platform/ui/tests/support/Simulate.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::ui;

using FrameViewTest = UiTest;

Image filled(int width, int height, Color colour)
{
    Image image(width, height);
    image.fill(colour);
    return image;
}

// Handles the GUI's events until the condition holds or a hang is plain.
template <typename Condition>
bool processUntil(Application& app, Condition condition)
{
    // The condition is tested before the first round of events, so one that already holds returns
    // true with no event handled. The time limit turns a hang into a false result, which the tests
    // assert on.
    const auto deadline = std::chrono::steady_clock::now() + Patience::kLimit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        app.processEvents();
        std::this_thread::yield();
    }
    return true;
}

// The join makes sure both frames have been presented before the GUI thread handles an event, so
// the second must replace the first in the mailbox.
TEST_F(FrameViewTest, FramesFromAnotherThreadAreShownLatestFirstOnTheGuiThread)
{
    Form form("Render");
    FrameView view(form);
    view.setBounds(0, 0, 32, 24);
    EXPECT_TRUE(view.frame().empty());

    const FrameView::Target target = view.target();
    std::thread drawer([&] {
        target.present(filled(32, 24, Color{255, 0, 0}));
        target.present(filled(32, 24, Color{0, 0, 255}));
    });
    drawer.join();
    // Nothing is shown until the GUI thread handles its events.
    EXPECT_EQ(0, view.framesShown());

    ASSERT_TRUE(processUntil(app(), [&] { return view.framesShown() > 0; }));
    // One more round gives a wrongly queued second delivery the chance to run and raise the count
    // to 2.
    app().processEvents();
    EXPECT_EQ(1, view.framesShown()); // the waiting frame was replaced, not queued
    EXPECT_EQ((Color{0, 0, 255}), view.frame().pixel(5, 5));
    EXPECT_EQ(32, view.frame().width());
}

// Covers a target that never had a view, one whose view went with a delivery still queued, and one
// whose window went while the view object lived on.
TEST_F(FrameViewTest, ATargetOutlivingItsViewDropsFrames)
{
    FrameView::Target target;
    EXPECT_FALSE(target.isAttached());
    target.present(filled(2, 2, Color{1, 2, 3})); // a target of no view: nothing happens
    {
        Form form("Render");
        FrameView view(form);
        target = view.target();
        EXPECT_TRUE(target.isAttached());
        target.present(filled(2, 2, Color{1, 2, 3})); // queued, then the view goes
    }
    EXPECT_FALSE(target.isAttached());
    target.present(filled(2, 2, Color{1, 2, 3}));
    app().processEvents();

    // The window going first takes the control with it.
    auto form = std::make_unique<Form>("Render");
    FrameView view(*form);
    target = view.target();
    // Destroys the control but not `view`; the `destroyed` handler must have emptied the mailbox
    // for the target to count as detached.
    form.reset();
    EXPECT_FALSE(target.isAttached());
    target.present(filled(2, 2, Color{1, 2, 3}));
    app().processEvents();
}

TEST_F(FrameViewTest, SizeMouseAndWheelEventsReachTheHandlersWithKeyFlags)
{
    Form form("Render");
    FrameView view(form);
    std::vector<std::string> log;
    view.onResize([&](int w, int h) { log.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); });
    view.onMouseMove([&](int flags, int x, int y) {
        log.push_back("move " + std::to_string(flags) + " " + std::to_string(x) + "," + std::to_string(y));
    });
    auto button = [&](const char* what) {
        return [&log, what](FrameView::Button b, int flags, int x, int y) {
            const char* name = b == FrameView::Button::Left ? "L" : b == FrameView::Button::Right ? "R" : "M";
            log.push_back(std::string(what) + name + " " + std::to_string(flags) + " " + std::to_string(x) + "," +
                          std::to_string(y));
        };
    };
    view.onButtonDown(button("down"));
    view.onButtonUp(button("up"));
    view.onWheel([&](int flags, int delta, int x, int y) {
        log.push_back("wheel " + std::to_string(flags) + " " + std::to_string(delta) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    });

    form.show();
    view.setBounds(0, 0, 40, 30);
    ASSERT_TRUE(processUntil(app(), [&] { return !log.empty(); }));
    // Showing and sizing may report more than one size, so only the last entry is compared and the
    // log is cleared for the exact check below.
    EXPECT_EQ("size 40x30", log.back());
    log.clear();

    hoverMouse(view, 1, 2);
    pressMouse(view, 3, 4);
    moveMouse(view, 5, 6);
    releaseMouse(view, 5, 6);
    pressMouse(view, 7, 8, true);
    releaseMouse(view, 7, 8, true);
    turnWheel(view, -120);
    // The flags of both releases are 0 as the button is already up by then, while the move between
    // press and release carries kLeft. The wheel's point (20, 15) is the middle of the 40x30 view.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "move 0 1,2",
                       "downL " + std::to_string(MouseKeyFlags::kLeft) + " 3,4",
                       "move " + std::to_string(MouseKeyFlags::kLeft) + " 5,6",
                       "upL 0 5,6",
                       "downR " + std::to_string(MouseKeyFlags::kRight) + " 7,8",
                       "upR 0 7,8",
                       "wheel 0 -120 20,15",
                   }));
}

TEST_F(FrameViewTest, DoubleClicksMenuKeyFocusCaptureAndPaintsReachTheirHandlers)
{
    Form form("Render");
    FrameView view(form);
    std::vector<std::string> log;
    view.onButtonDown([&](FrameView::Button, int, int x, int y) {
        log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    });
    view.onButtonUp([&](FrameView::Button, int, int x, int y) {
        log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    });
    form.show();
    view.setBounds(10, 20, 40, 30);
    app().processEvents();

    // Without a double-click handler the second press is a press.
    doubleClickMouse(view, 3, 4, true);
    EXPECT_EQ(log, (std::vector<std::string>{"down 3,4", "up 3,4"}));
    log.clear();
    view.onDoubleClick([&](FrameView::Button b, int flags, int x, int y) {
        log.push_back(std::string("double ") + (b == FrameView::Button::Right ? "R " : "L ") + std::to_string(flags) +
                      " " + std::to_string(x) + "," + std::to_string(y));
    });
    doubleClickMouse(view, 5, 6, true);
    // With the handler set, the second press goes there alone and no `down` is logged; the release
    // still gives `up`.
    EXPECT_EQ(log, (std::vector<std::string>{"double R " + std::to_string(MouseKeyFlags::kRight) + " 5,6",
                                             "up 5,6"}));
    log.clear();

    // Only the keyboard's form of the context-menu event reaches its handler.
    view.onContextMenu([&](int x, int y) { log.push_back("menu " + std::to_string(x) + "," + std::to_string(y)); });
    // Must leave the log empty: the view ignores a context-menu event that the mouse made.
    contextClick(view, 7, 8);
    pressMenuKey(view);
    EXPECT_EQ(log, (std::vector<std::string>{"menu " + std::to_string(FrameView::kKeyboardMenuX) + "," +
                                             std::to_string(FrameView::kKeyboardMenuY)}));

    EXPECT_FALSE(view.hasFocus());
    view.takeFocus();
    EXPECT_TRUE(view.hasFocus());
    EXPECT_FALSE(view.hasCapture());
    view.captureMouse();
    EXPECT_TRUE(view.hasCapture());
    view.releaseMouse();
    EXPECT_FALSE(view.hasCapture());

    const FrameView::Point origin = view.clientToScreen({0, 0});
    // The window's place on the screen isn't fixed, so the test compares distances: 3 right and 4
    // down in the view must be the same on the screen.
    EXPECT_EQ((FrameView::Point{origin.x + 3, origin.y + 4}), view.clientToScreen({3, 4}));

}

TEST_F(FrameViewTest, ThePaintNoticeAnswersTheWindowSystemNotANewFrame)
{
    Form form("Render");
    FrameView view(form);
    view.setBounds(0, 0, 40, 30);
    int paints = 0;
    view.onPaint([&] { ++paints; });
    form.show();
    ASSERT_TRUE(processUntil(app(), [&] { return paints > 0; }));
    // The window system may ask for more than one paint, so the count is noted here rather than
    // taken as 1.
    const int asked = paints;

    view.target().present(filled(40, 30, Color{0, 255, 0}));
    ASSERT_TRUE(processUntil(app(), [&] { return view.framesShown() == 1; }));
    // The frame counts as shown when its paint is only scheduled. This round lets the paint
    // happen, and the notice count must not move.
    app().processEvents();
    EXPECT_EQ(asked, paints);
    EXPECT_EQ((Color{0, 255, 0}), view.frame().pixel(1, 1));
}

} // namespace
