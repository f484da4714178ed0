/*
 * Checks the mouse filter, the hide notice and the posted key against a real form holding a button
 * and a child window. The fixture builds and shows them before each test, and simulated presses on
 * them must reach the installed filters with the right kind, button, target and screen point. The
 * filter, the notice and the key queue each have to leave the controls working as before.
 */
#include "platform/ui/buttons/Button.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Form.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/popups/HideNotice.h"
#include "platform/ui/popups/MouseFilter.h"
#include "platform/ui/popups/PopupListBox.h"
#include "platform/ui/popups/PostedKey.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::ui::MouseFilter;

namespace {

class MouseFilterTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = std::make_unique<platform::ui::Form>("Filtered");
        form->setBounds(20, 30, 300, 200);
        button = std::make_unique<platform::ui::Button>(*form, "Press");
        // The button ends at x 90 and the window starts at x 100, so a press on one cannot land on
        // the other.
        button->setBounds(10, 10, 80, 24);
        window = std::make_unique<platform::ui::ChildWindow>(*form);
        window->setBounds(100, 50, 120, 80);
        form->show();
        app().processEvents();
    }
    void TearDown() override
    {
        // The children were built on the form, so they go before it.
        window.reset();
        button.reset();
        form.reset();
        UiTest::TearDown();
    }

    // Gives one readable word pair for an event, so a failed comparison shows the whole order of
    // messages.
    static std::string describe(const MouseFilter::Event& event)
    {
        std::string text = event.kind == MouseFilter::Kind::Press ? "press" : "release";
        text += event.button == MouseFilter::Button::Right ? " right" : " left";
        return text;
    }

    std::unique_ptr<platform::ui::Form> form;
    std::unique_ptr<platform::ui::Button> button;
    std::unique_ptr<platform::ui::ChildWindow> window;
};

TEST_F(MouseFilterTest, SeesEveryPressAndReleaseWhileInstalledAndLetsThemThrough)
{
    std::vector<std::string> seen;
    std::vector<platform::ui::Widget*> targets;
    std::vector<MouseFilter::Event> events;
    int clicks = 0;
    button->onClick([&] { ++clicks; });
    {
        // The filter is installed for just this block. The click after it is the button's second
        // but adds nothing to `seen`.
        MouseFilter filter([&](const MouseFilter::Event& event) {
            seen.push_back(describe(event));
            targets.push_back(event.target);
            events.push_back(event);
        });
        EXPECT_EQ(1, MouseFilter::installedCount());
        platform::ui::clickMouse(*button, 5, 6);
        platform::ui::pressMouse(*window, 30, 40, true);
        platform::ui::releaseMouse(*window, 30, 40, true);
    }
    EXPECT_EQ(0, MouseFilter::installedCount());
    platform::ui::clickMouse(*button, 5, 6);

    const std::vector<std::string> expected{"press left", "release left", "press right", "release right"};
    EXPECT_EQ(expected, seen);
    const std::vector<platform::ui::Widget*> expectedTargets{button.get(), button.get(), window.get(), window.get()};
    EXPECT_EQ(expectedTargets, targets);
    ASSERT_EQ(4u, events.size());
    const platform::ui::Rect buttonOnScreen = button->screenRect();
    // Events carry screen coordinates: the client point 5, 6 is moved by the button's corner.
    EXPECT_EQ(buttonOnScreen.left + 5, events[0].screenX);
    EXPECT_EQ(buttonOnScreen.top + 6, events[0].screenY);
    const platform::ui::Rect windowOnScreen = window->screenRect();
    // Events 0 and 1 are the click on the button, so 2 is the right press on the window.
    EXPECT_EQ(windowOnScreen.left + 30, events[2].screenX);
    EXPECT_EQ(windowOnScreen.top + 40, events[2].screenY);
    // The button still got both clicks.
    EXPECT_EQ(2, clicks);
}

TEST_F(MouseFilterTest, AFilterMayRemoveItselfWhileItRunsAndTheOthersStillSeeTheMessage)
{
    std::unique_ptr<MouseFilter> first;
    int firstSaw = 0;
    int secondSaw = 0;
    // The handler destroys the very filter that is running it, so the dispatch has to bear the set
    // of filters changing under it.
    first = std::make_unique<MouseFilter>([&](const MouseFilter::Event&) {
        ++firstSaw;
        first.reset();
    });
    MouseFilter second([&](const MouseFilter::Event&) { ++secondSaw; });
    platform::ui::clickMouse(*window, 3, 3);
    // One click is a press and a release: the first filter is gone after the press, the second
    // counts both.
    EXPECT_EQ(1, firstSaw);
    EXPECT_EQ(2, secondSaw);
    EXPECT_EQ(1, MouseFilter::installedCount());
}

TEST_F(MouseFilterTest, TheRowsOfAFloatingListAreItsTarget)
{
    platform::ui::PopupListBox list(*form);
    list.addItem("a");
    list.setOwner(window.get());
    // The list is a window of its own by now, yet the event has to name the list and not its owner
    // or the form.
    list.showAt({300, 300, 360, 300 + 4 * list.itemHeight()});
    app().processEvents();
    std::vector<platform::ui::Widget*> targets;
    MouseFilter filter([&](const MouseFilter::Event& event) { targets.push_back(event.target); });
    platform::ui::pressMouse(list, 4, 4);
    ASSERT_EQ(1u, targets.size());
    EXPECT_EQ(&list, targets[0]);
}

TEST_F(MouseFilterTest, AHiddenControlTellsItsOwnerWhetherHiddenByACallOrWithItsWindow)
{
    int hidden = 0;
    platform::ui::HideNotice::onHidden(*window, [&] { ++hidden; });
    window->setVisible(false);
    EXPECT_EQ(1, hidden);
    window->setVisible(true);
    EXPECT_EQ(1, hidden);
    // The window gets no call of its own here; it is hidden along with its form, and that counts
    // as well.
    form->hide();
    EXPECT_EQ(2, hidden);
    // The window has to be visible again, or hiding it below would be no change and prove nothing
    // about the removed handler.
    form->show();
    platform::ui::HideNotice::onHidden(*window, nullptr);
    window->setVisible(false);
    EXPECT_EQ(2, hidden);
}

TEST_F(MouseFilterTest, APostedKeyArrivesOnlyOnceTheEventLoopRuns)
{
    std::vector<unsigned> keys;
    window->onKeyDown([&](unsigned key) {
        keys.push_back(key);
        return true;
    });
    platform::ui::PostedKey::post(*window, platform::ui::VirtualKeys::kDown);
    platform::ui::PostedKey::post(*window, platform::ui::VirtualKeys::kRight);
    // Nothing may arrive during the call itself; both keys wait for the loop and then come in the
    // order posted.
    EXPECT_TRUE(keys.empty());
    app().processEvents();
    const std::vector<unsigned> expected{platform::ui::VirtualKeys::kDown, platform::ui::VirtualKeys::kRight};
    EXPECT_EQ(expected, keys);

    // A control gone before the loop runs gets nothing, and nothing fails.
    auto gone = std::make_unique<platform::ui::ChildWindow>(*form);
    platform::ui::PostedKey::post(*gone, platform::ui::VirtualKeys::kDown);
    gone.reset();
    app().processEvents();
    // Still the two keys from before; the key for the destroyed window reached no one.
    EXPECT_EQ(2u, keys.size());
}

} // namespace
