/*
 * Checks a child window's suspended painting, the limits, arrows and placing of its scroll bar,
 * and the query for keys held down. The fixture's paint handler hands out one shared buffer and
 * counts its calls, and its scroll handler collects the actions reported, so tests change the
 * buffer or the bar and then read those records. The last test also swaps a program-wide hook and
 * has to put the old one back.
 */
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyState.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::ui::ChildWindow;
using platform::ui::Color;
using platform::ui::HeldKey;
using platform::ui::Image;

namespace {

constexpr int kUpdatesWidth = 200;
constexpr int kUpdatesHeight = 100;

class ChildWindowUpdatesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("updates");
        form->setBounds(0, 0, 300, 200);
        form->show();
        window = std::make_unique<ChildWindow>(*form);
        window->setBounds(0, 0, kUpdatesWidth, kUpdatesHeight);
        buffer = Image(kUpdatesWidth, kUpdatesHeight);
        // Hands out the fixture's own buffer, so a test changes the next picture by filling that
        // buffer, without a new handler.
        window->onPaint([this] {
            ++paints;
            return &buffer;
        });
        window->onScroll([this](ChildWindow::ScrollAction action, int) { actions.push_back(action); });
    }
    void TearDown() override
    {
        // The handlers reach into the fixture's members. Letting the window go here ends their use
        // while those members are still alive.
        window.reset();
        form.reset();
        UiTest::TearDown();
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<ChildWindow> window;
    Image buffer;
    int paints = 0;
    std::vector<ChildWindow::ScrollAction> actions;
};

TEST_F(ChildWindowUpdatesTest, ASuspendedWindowKeepsItsPictureUntilResumed)
{
    const Color before{10, 200, 30};
    const Color after{200, 20, 60};
    buffer.fill(before);
    // This render puts the old colour into the window, which is the picture that suspension has to
    // keep.
    EXPECT_EQ(before, window->render().pixel(50, 50));

    window->suspendUpdates();
    EXPECT_TRUE(window->updatesSuspended());
    buffer.fill(after);
    // Set back after the first render, so that it counts only paints asked for while the window is
    // suspended.
    paints = 0;
    window->invalidate();
    // An immediate update, the event loop and a render each get their chance to paint here, and
    // none may call the handler.
    window->updateNow();
    app().processEvents();
    EXPECT_EQ(before, window->render().pixel(50, 50)) << "the old picture stays";
    EXPECT_EQ(0, paints) << "nothing is drawn while suspended";

    window->resumeUpdates();
    EXPECT_FALSE(window->updatesSuspended());
    // The colour put into the buffer during the suspension shows now, with no further invalidate
    // from the test.
    EXPECT_EQ(after, window->render().pixel(50, 50));
    EXPECT_GT(paints, 0);
}

TEST_F(ChildWindowUpdatesTest, APageEndsTheRangeWhereTheLastPageBegins)
{
    window->setScrollRange(9);
    window->setScrollPage(4);
    window->setScrollBarShown(true);
    EXPECT_EQ(9, window->scrollMaximum());
    EXPECT_EQ(4, window->scrollPage());
    window->setScrollPosition(100);
    // With the range ending at 9 and a page of 4, the last page covers 6, 7, 8 and 9, so a request
    // for 100 stops at 9 - 4 + 1 = 6. The maximum itself still reads 9.
    EXPECT_EQ(6, window->scrollPosition()) << "maximum - page + 1";

    window->setScrollPage(0);
    window->setScrollPosition(100);
    EXPECT_EQ(9, window->scrollPosition()) << "without a page the whole range";
    window->setScrollBarShown(false);
    EXPECT_FALSE(window->scrollBarShown());
}

TEST_F(ChildWindowUpdatesTest, ADisabledArrowNeitherMovesNorReports)
{
    window->setScrollRange(20);
    window->setScrollPage(5);
    window->setScrollBarShown(true);
    window->setScrollPosition(3);

    // Turns off one arrow and not the direction: paging down and dragging the thumb are still
    // reported below.
    window->enableScrollArrow(ChildWindow::ScrollArrow::Down, false);
    EXPECT_FALSE(window->scrollArrowEnabled(ChildWindow::ScrollArrow::Down));
    EXPECT_TRUE(window->scrollArrowEnabled(ChildWindow::ScrollArrow::Up));
    window->scroll(ChildWindow::ScrollAction::LineDown);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(3, window->scrollPosition());

    window->scroll(ChildWindow::ScrollAction::LineUp);
    window->scroll(ChildWindow::ScrollAction::PageDown);
    window->scroll(ChildWindow::ScrollAction::ThumbTrack);
    EXPECT_EQ((std::vector<ChildWindow::ScrollAction>{ChildWindow::ScrollAction::LineUp,
                                                      ChildWindow::ScrollAction::PageDown,
                                                      ChildWindow::ScrollAction::ThumbTrack}),
              actions);

    window->enableScrollArrow(ChildWindow::ScrollArrow::Down, true);
    window->enableScrollArrow(ChildWindow::ScrollArrow::Up, false);
    actions.clear();
    // The arrows have changed places, so of these two steps only the one down is reported.
    window->scroll(ChildWindow::ScrollAction::LineUp);
    window->scroll(ChildWindow::ScrollAction::LineDown);
    EXPECT_EQ((std::vector<ChildWindow::ScrollAction>{ChildWindow::ScrollAction::LineDown}), actions);
}

TEST_F(ChildWindowUpdatesTest, APlacedBarStaysWhereItIsPutAndLeavesTheClientAreaWhole)
{
    std::vector<int> widths;
    window->onResize([&](int width, int) { widths.push_back(width); });
    // A strip along the right edge, starting at 200 - 16 = 184, which is where a bar could
    // otherwise have taken its width from the client area.
    const platform::ui::Rect place{kUpdatesWidth - 16, 0, kUpdatesWidth, 60};
    // Placed before it is first shown, so the bar never takes the client width and no resize is
    // heard.
    window->placeScrollBar(place);
    window->setScrollRange(30);
    window->setScrollBarShown(true);
    EXPECT_EQ(place, window->scrollBarPlace());
    EXPECT_TRUE(widths.empty()) << "the bar takes nothing from the client area";

    // The first resize heard is this one, to 240. The bar stays at 184 and does not follow the
    // window's new right edge.
    window->setBounds(0, 0, kUpdatesWidth + 40, kUpdatesHeight);
    ASSERT_FALSE(widths.empty());
    EXPECT_EQ(kUpdatesWidth + 40, widths.back());
    EXPECT_EQ(place, window->scrollBarPlace()) << "only the owner moves a placed bar";
}

TEST_F(ChildWindowUpdatesTest, TabAndEscapeCountAsHeldOnceWatchedOrWhenTheHookSaysSo)
{
    // The keyboard is followed from this call on, so it has to come before the key press.
    platform::ui::watchHeldKeys();
    window->takeFocus();
    EXPECT_FALSE(platform::ui::isKeyHeld(HeldKey::Escape));
    platform::ui::pressKeys(*window, "Esc");
    EXPECT_TRUE(platform::ui::isKeyHeld(HeldKey::Escape));
    EXPECT_FALSE(platform::ui::isKeyHeld(HeldKey::Tab));

    // While a hook is installed its answer is final: Tab counts as held though it was never
    // pressed, and Escape does not though it was.
    const platform::ui::HeldKeyHook previous =
        platform::ui::setHeldKeyHook([](HeldKey key) { return key == HeldKey::Tab; });
    EXPECT_TRUE(platform::ui::isKeyHeld(HeldKey::Tab));
    EXPECT_FALSE(platform::ui::isKeyHeld(HeldKey::Escape)) << "the hook goes before the keyboard";
    // Setting a hook returns the one it replaces. This puts the earlier hook back for later tests
    // and yields the test's own, which can still be called.
    const platform::ui::HeldKeyHook mine = platform::ui::setHeldKeyHook(previous);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine(HeldKey::Tab));
}

} // namespace
