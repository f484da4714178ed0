/*
 * Checks how a Yes/No box answers the keyboard and the close button, with and without
 * escapeCancels. Each pass builds a request, arms actOnNextMessageBox with one action and then
 * calls messageBox, which waits until that action closes the box. The helper also records what the
 * box showed, so the buttons can be checked after it has gone.
 */
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform::ui;

class MessageBoxEscapeTest : public UiTest {};

// Escape and the close button leave a Yes/No question without choosing a
// button; a question whose No loses something takes that as Cancel, while
// still showing only Yes and No.
TEST_F(MessageBoxEscapeTest, DismissingAYesNoQuestionAnswersNoOrCancelAsAsked)
{
    Form window("Owner");
    window.show();
    // Escape and the close button are paired with both settings, because they must agree: No when
    // escapeCancels is false, Cancel when it is true.
    const struct {
        const char* name;
        bool escapeCancels;
        MessageBoxAction action;
        MessageAnswer expected;
    } cases[] = {
        {"Escape, No is harmless", false, MessageBoxAction::EscapeKey, MessageAnswer::No},
        {"closed, No is harmless", false, MessageBoxAction::CloseButton, MessageAnswer::No},
        {"Escape, No loses work", true, MessageBoxAction::EscapeKey, MessageAnswer::Cancel},
        {"closed, No loses work", true, MessageBoxAction::CloseButton, MessageAnswer::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Activates the owner again on each pass, so that every box opens from the same state
        // whatever the previous one left behind.
        window.activate();
        app().processEvents();
        MessageRequest request("Tarnock", "Save first?", MessageIcon::Warning, MessageButtons::YesNo);
        request.escapeCancels = c.escapeCancels;
        MessageBoxSeen seen;
        actOnNextMessageBox(c.action, seen);
        EXPECT_EQ(c.expected, messageBox(request));
        ASSERT_TRUE(seen.seen);
        // Checked in the Cancel cases too: Cancel can be the answer without there being a button
        // for it.
        EXPECT_EQ((std::vector<std::string>{"Yes", "No"}), seen.visibleButtons);
    }
}

// Return still presses the same button when Escape cancels.
TEST_F(MessageBoxEscapeTest, ReturnPressesTheSameButton)
{
    // The empty entry leaves the choice of default button to the box. For it the test requires
    // only that both settings agree and that the answer isn't Cancel.
    const std::optional<MessageAnswer> defaults[] = {std::nullopt, MessageAnswer::Yes, MessageAnswer::No};
    for (const auto& defaultButton : defaults) {
        SCOPED_TRACE(defaultButton ? static_cast<int>(*defaultButton) : -1);
        // Starts as Ok, which a Yes/No box doesn't offer.
        MessageAnswer answers[2] = {MessageAnswer::Ok, MessageAnswer::Ok};
        for (const bool escapeCancels : {false, true}) {
            MessageRequest request("Tarnock", "Save first?", MessageIcon::Warning, MessageButtons::YesNo);
            request.escapeCancels = escapeCancels;
            request.defaultButton = defaultButton;
            MessageBoxSeen seen;
            actOnNextMessageBox(MessageBoxAction::ReturnKey, seen);
            // The flag serves as index: false fills answers[0] and true fills answers[1], so the
            // two runs can be compared below.
            answers[escapeCancels] = messageBox(request);
            ASSERT_TRUE(seen.seen);
        }
        EXPECT_EQ(answers[0], answers[1]);
        EXPECT_NE(MessageAnswer::Cancel, answers[1]);
        if (defaultButton) {
            EXPECT_EQ(*defaultButton, answers[1]);
        }
    }
}

} // namespace
