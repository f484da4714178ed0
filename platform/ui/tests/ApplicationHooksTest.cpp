/*
 * Exercises the application's replaceable callbacks and the nesting of busy cursors. Work reaches
 * the event loop through GuiThread::post or simulated input, and run or processEvents then carries
 * it out while the callbacks write to local logs. The callbacks capture those locals by reference,
 * so each hook is replaced by an empty function before its test ends; one left installed would
 * refer to dead variables.
 */
#include "platform/ui/Cursor.h"
#include "platform/ui/editing/EditField.h"
#include "platform/ui/Form.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/framework/WaitCursor.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/Simulate.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace platform::ui;

using ApplicationHooksTest = UiTest;

TEST_F(ApplicationHooksTest, IdleHookRunsOnceTheQueueIsEmpty)
{
    std::vector<std::string> log;
    GuiThread::post([&] { log.push_back("queued"); });
    GuiThread::post([&] { log.push_back("queued"); });
    // Returning true asks for another idle call. Count 0 returns true, so count 1 follows, which
    // quits the loop and returns false.
    app().setIdleHook([&](int count) {
        log.push_back("idle " + std::to_string(count));
        if (count == 1)
            app().quit(0);
        // More time for the first call only.
        return count == 0;
    });
    EXPECT_EQ(app().run(), 0);
    app().setIdleHook({});
    // The assertion stops the test before begin() + 4 could pass the end. Just the first four
    // entries are compared, so later idle calls do no harm.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
              (std::vector<std::string>{"queued", "queued", "idle 0", "idle 1"}));
}

TEST_F(ApplicationHooksTest, PreDispatchHookSeesKeysAndButtonsFirstAndMayConsumeThem)
{
    Form form("Hooks");
    form.setBounds(0, 0, 200, 120);
    FrameView view(form);
    view.setBounds(0, 0, 100, 60);
    EditField edit(form, 1001);
    edit.setBounds(0, 70, 100, 20);
    form.show();
    // Showing the form may queue events; they are handled before the hook exists and can't end up
    // in seen.
    app().processEvents();

    std::vector<std::string> viewLog;
    view.onButtonDown([&](FrameView::Button, int, int, int) { viewLog.push_back("down"); });
    std::vector<InputMessage> seen;
    bool consume = false;
    app().setPreDispatchHook([&](const InputMessage& message) {
        seen.push_back(message);
        return consume;
    });

    // With the focus in the edit field the first press is recorded with focusTakesText true. The
    // key is pressed after the focus moved to the view, so it records false.
    edit.setFocus();
    app().processEvents();
    pressMouse(view, 5, 5);
    view.takeFocus();
    app().processEvents();
    pressKeys(view, "A");
    // From here the hook still records the message but returns true, so two presses leave one
    // "down" in viewLog.
    consume = true;
    pressMouse(view, 6, 6);
    app().setPreDispatchHook({});

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, InputMessageKind::ButtonDown);
    EXPECT_EQ(seen[0].button, InputMouseButton::Left);
    EXPECT_TRUE(seen[0].focusTakesText);
    EXPECT_EQ(seen[1].kind, InputMessageKind::KeyDown);
    EXPECT_EQ(seen[1].virtualKey, VirtualKeys::kA);
    EXPECT_FALSE(seen[1].focusTakesText);
    // The consumed press never reached the view.
    EXPECT_EQ(viewLog, (std::vector<std::string>{"down"}));
}

TEST_F(ApplicationHooksTest, ExceptionFromAHandlerReachesTheInstalledHandler)
{
    std::vector<std::string> caught;
    // An exception_ptr gives no direct access to its exception, so it is rethrown to reach the
    // message.
    app().setExceptionHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            caught.push_back(e.what());
        }
    });
    bool after = false;
    GuiThread::post([] { throw std::runtime_error("handler failed"); });
    GuiThread::post([&] { after = true; });
    app().processEvents();
    app().setExceptionHandler({});
    EXPECT_EQ(caught, (std::vector<std::string>{"handler failed"}));
    // The loop went on to the next call.
    EXPECT_TRUE(after);
}

TEST_F(ApplicationHooksTest, WaitCursorsNest)
{
    EXPECT_FALSE(isBusyCursor());
    {
        WaitCursor outer;
        EXPECT_TRUE(isBusyCursor());
        {
            WaitCursor inner;
            EXPECT_TRUE(isBusyCursor());
        }
        // This is the nesting check: the end of the inner object must not bring back the normal
        // cursor while the outer one lives.
        EXPECT_TRUE(isBusyCursor());
    }
    EXPECT_FALSE(isBusyCursor());
}

} // namespace
