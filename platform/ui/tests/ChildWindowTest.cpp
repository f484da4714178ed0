/*
 * Checks a single child window on a shown form: painting from a buffer its handler supplies,
 * timers, mouse buttons and leaving, capture, cursors, coordinates and the built-in scroll bar.
 * Each test installs the handlers it needs on the fixture's window, drives the window by direct
 * calls or simulated input, and compares what the handlers recorded. Time in the timer test moves
 * by hand, so its ticks can be compared exactly.
 */
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Form.h"
#include "platform/ui/timers/WindowTimerClock.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <string>
#include <vector>

using platform::ui::ChildWindow;
using platform::ui::Color;
using platform::ui::Image;

namespace {

class ChildWindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("child");
        form->setBounds(0, 0, 300, 200);
        form->show();
        window = std::make_unique<ChildWindow>(*form);
        // Smaller than the 300 by 200 form, so there are points that lie on the form but outside
        // the window.
        window->setBounds(0, 0, 200, 100);
    }
    void TearDown() override
    {
        // The window stands on the form, so it goes first.
        window.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<ChildWindow> window;
};

TEST_F(ChildWindowTest, PaintsTheBufferItsHandlerAnswers)
{
    Image buffer(200, 100);
    buffer.fill(Color{10, 200, 30});
    int paints = 0;
    // The handler hands out a pointer and the buffer stays its own, so the buffer has to outlive
    // the painting that reads it.
    window->onPaint([&]() -> const Image* {
        ++paints;
        return &buffer;
    });
    const Image shown = window->render();
    // At least one, because the toolkit may ask for more paints than the one render needs.
    EXPECT_GE(paints, 1);
    ASSERT_EQ(200, shown.width());
    EXPECT_EQ((Color{10, 200, 30}), shown.pixel(100, 50));

    // Without a buffer the window shows nothing new.
    window->onPaint([]() -> const Image* { return nullptr; });
    window->updateNow();
}

// A view that makes its buffer at its own size cannot when the window is
// larger than any image: the paint shows nothing new, and the program goes on.
TEST_F(ChildWindowTest, APaintThatCannotMakeItsBufferKeepsWhatTheWindowShowed)
{
    Image buffer(200, 100);
    buffer.fill(Color{10, 200, 30});
    window->onPaint([&]() -> const Image* { return &buffer; });
    // Gives the window a picture to keep. Without this first paint there would be nothing to
    // compare the later one with.
    window->render();
    Image tooLarge;
    int paints = 0;
    window->onPaint([&]() -> const Image* {
        ++paints;
        // The failure arises inside the window's own paint, so it is the window that must stop it:
        // neither updateNow nor render may let an exception out.
        tooLarge.setSize(Image::kMaxSide, Image::kMaxSide);
        return &tooLarge;
    });
    // Declared out here because EXPECT_NO_THROW runs its statement in a block of its own, and the
    // image is looked at afterwards.
    Image shown;
    EXPECT_NO_THROW(window->updateNow());
    EXPECT_NO_THROW(shown = window->render());
    // Shows that the failing handler did run, so the old colour below was kept in spite of it and
    // not because no paint took place.
    EXPECT_GE(paints, 1);
    ASSERT_EQ(200, shown.width());
    EXPECT_EQ((Color{10, 200, 30}), shown.pixel(100, 50));
}

TEST_F(ChildWindowTest, TimersTickByIdOnTheInstalledClock)
{
    platform::ui::WindowTimerClock clock;
    std::vector<std::string> ticks;
    window->onTimer([&](unsigned id) {
        ticks.push_back(std::to_string(id) + "@" + std::to_string(clock.now()));
        // The second timer stops itself from inside its own tick, which must neither upset the
        // first timer nor let another tick of its own through.
        if (id == 2)
            window->stopTimer(2);
    });
    window->startTimer(1, 300);
    window->startTimer(2, 500);
    // One short of the first timer's 300, so nothing may have ticked yet.
    clock.advance(299);
    EXPECT_TRUE(ticks.empty());
    // 299 + 701 brings the clock to 1000. The first timer ticks at 300, 600 and 900, the second at
    // 500 and not again at 1000. Each tick sees the time at which it was due, not the time the
    // advance ends at.
    clock.advance(701);
    EXPECT_EQ((std::vector<std::string>{"1@300", "2@500", "1@600", "1@900"}), ticks);
    EXPECT_TRUE(window->timerRunning(1));
    EXPECT_FALSE(window->timerRunning(2));

    // Starting again restarts the count.
    window->startTimer(1, 300);
    // The first timer's next tick was due at 1200. Started again at 1000 it is due at 1300, so
    // going on to 1299 adds nothing to the four ticks.
    clock.advance(299);
    EXPECT_EQ(4u, ticks.size());
}

TEST_F(ChildWindowTest, ButtonsMovesAndTheMouseLeaveNoticeReachTheHandlers)
{
    std::vector<std::string> heard;
    window->onButtonDown([&](const ChildWindow::PointerEvent& e) {
        heard.push_back(std::string(e.button == ChildWindow::MouseButton::Left ? "left" : "right") + " down " +
                        std::to_string(e.x) + "," + std::to_string(e.y));
    });
    window->onButtonUp([&](const ChildWindow::PointerEvent& e) { heard.push_back("up " + std::to_string(e.x)); });
    window->onPointerMove([&](const ChildWindow::PointerEvent& e) { heard.push_back("move " + std::to_string(e.x)); });
    window->onMouseLeave([&] { heard.push_back("left the window"); });

    platform::ui::pressMouse(*window, 10, 20);
    platform::ui::releaseMouse(*window, 12, 20);
    // The last argument makes this the right button, which the handler tells apart through the
    // event's button field.
    platform::ui::pressMouse(*window, 30, 40, true);
    platform::ui::releaseMouse(*window, 30, 40, true);
    EXPECT_EQ((std::vector<std::string>{"left down 10,20", "up 12", "right down 30,40", "up 30"}), heard);

    heard.clear();
    platform::ui::hoverMouse(*window, 50, 50);
    // Nobody has asked for the notice yet, so this leave goes unreported.
    platform::ui::leaveWidget(*window);
    // Arms a single notice, which the next leave uses up. Of the three leaves in this test only
    // the second is heard.
    window->requestMouseLeave();
    platform::ui::leaveWidget(*window);
    // One notice per request.
    platform::ui::leaveWidget(*window);
    EXPECT_EQ((std::vector<std::string>{"move 50", "left the window"}), heard);
}

TEST_F(ChildWindowTest, CaptureCursorsAndCoordinates)
{
    window->captureMouse();
    EXPECT_TRUE(window->hasCapture());
    window->releaseMouse();
    EXPECT_FALSE(window->hasCapture());

    window->setCursorShape(platform::ui::CursorShape::HorizontalResize);
    EXPECT_EQ(platform::ui::CursorShape::HorizontalResize, platform::ui::cursorOf(*window));
    window->setCursorShape(platform::ui::CursorShape::DiagonalResize);
    EXPECT_EQ(platform::ui::CursorShape::DiagonalResize, platform::ui::cursorOf(*window));
    window->hidePointer();
    // Hiding the pointer also drops the resize shape set before, and the window reads as having
    // the plain arrow.
    EXPECT_EQ(platform::ui::CursorShape::Arrow, platform::ui::cursorOf(*window));

    // Going to the screen and back makes the check independent of where the form happens to stand
    // on the screen.
    const ChildWindow::Point screen = window->clientToScreen({15, 25});
    const ChildWindow::Point back = window->screenToClient(screen);
    EXPECT_EQ(15, back.x);
    EXPECT_EQ(25, back.y);
    // x = 250 is past the window's width of 200 but still within the form's 300, so the form must
    // not be taken for the window.
    EXPECT_FALSE(window->isWindowAt(window->clientToScreen({250, 25})));
}

TEST_F(ChildWindowTest, ScrollBarTakesItsWidthFromTheClientAreaAndReportsSteps)
{
    int clientWidth = 0;
    window->onResize([&](int width, int) { clientWidth = width; });
    std::vector<ChildWindow::ScrollAction> actions;
    window->onScroll([&](ChildWindow::ScrollAction action, int) { actions.push_back(action); });

    window->setScrollRange(95);
    window->setScrollBarShown(true);
    EXPECT_TRUE(window->scrollBarShown());
    // How wide the bar is depends on the toolkit's style, so the check asks only that some width
    // was taken and some is left.
    EXPECT_LT(clientWidth, 200);
    EXPECT_GT(clientWidth, 0);

    window->scroll(ChildWindow::ScrollAction::LineDown);
    window->scroll(ChildWindow::ScrollAction::PageUp);
    EXPECT_EQ((std::vector<ChildWindow::ScrollAction>{ChildWindow::ScrollAction::LineDown,
                                                      ChildWindow::ScrollAction::PageUp}),
              actions);
    window->setScrollPosition(40);
    EXPECT_EQ(40, window->scrollPosition());
    // Setting the position from the program is not reported as a scroll action, so the count stays
    // at the two scroll calls.
    EXPECT_EQ(2u, actions.size());

    window->setScrollBarShown(false);
    EXPECT_EQ(200, clientWidth);
}

} // namespace
