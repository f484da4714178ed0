/*
 * Checks that a message box follows its request in its default button, its owner and its icon.
 * Each pass arms pressEnterInNextMessageBox and then calls messageBox, which returns once Enter
 * has pressed the default button. The answer thus shows which button was the default, and the
 * recorded details confirm it separately.
 */
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/MessageBoxAnswer.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

class MessageBoxOwnerTest : public UiTest {};

TEST_F(MessageBoxOwnerTest, TheBoxTakesTheDefaultButtonAndTheOwnerAskedFor)
{
    Form window("Owner");
    window.show();

    // The window is active in all rows, including those that ask for no owner. There the box must
    // stay without one although a candidate is at hand, so the request decides and not the state
    // of the screen.
    const struct {
        const char* name;
        std::optional<MessageAnswer> defaultButton;
        MessageOwner owner;
        const char* expectedDefault;
        MessageAnswer expectedAnswer;
        bool expectedOwner;
    } cases[] = {
        {"No by default, no owner", MessageAnswer::No, MessageOwner::None, "No", MessageAnswer::No, false},
        {"Yes by default, no owner", MessageAnswer::Yes, MessageOwner::None, "Yes", MessageAnswer::Yes, false},
        {"No by default, over the active window", MessageAnswer::No, MessageOwner::ActiveWindow, "No",
         MessageAnswer::No, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A box that closed leaves no window active on the offscreen platform.
        window.activate();
        app().processEvents();
        // Without an active window the last row would have nothing to open over, and its owner
        // check would fail for the wrong reason.
        ASSERT_TRUE(window.active());
        MessageRequest request("Question", "Go on?", MessageIcon::Information, MessageButtons::YesNo);
        request.defaultButton = c.defaultButton;
        request.owner = c.owner;
        MessageBoxSeen seen;
        pressEnterInNextMessageBox(seen);
        EXPECT_EQ(c.expectedAnswer, messageBox(request));
        EXPECT_TRUE(seen.seen);
        EXPECT_EQ(c.expectedDefault, seen.defaultButton);
        EXPECT_EQ(c.expectedOwner, seen.hasOwner);
    }
}

TEST_F(MessageBoxOwnerTest, TheBoxShowsTheIconAskedForOrNone)
{
    // MessageIcon::None is the counter-case: it shows that hasIcon can be false, so the other rows
    // prove something.
    const struct {
        MessageIcon icon;
        bool shown;
    } cases[] = {
        {MessageIcon::Information, true},
        {MessageIcon::Warning, true},
        {MessageIcon::Error, true},
        {MessageIcon::None, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        MessageBoxSeen seen;
        pressEnterInNextMessageBox(seen);
        EXPECT_EQ(MessageAnswer::Ok, messageBox({"Note", "Saved.", c.icon, MessageButtons::Ok}));
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(c.shown, seen.hasIcon);
    }
}

} // namespace
