/*
 * Checks what messageBox answers when no window can be shown. Without an application a question
 * gets its cautious answer and its text goes to the error stream, and with a hook installed the
 * hook's answer is returned instead.
 */
#include "platform/ui/dialogs/Dialogs.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::ui;

TEST(MessageButtonsTest, WithoutApplicationEveryQuestionWithCancelIsCancelled)
{
    // Captures the error stream, both to keep the test output quiet and to check that the
    // unanswered question was written there as "title: text".
    testing::internal::CaptureStderr();
    EXPECT_EQ(messageBox({"Delete?", "Delete it?", MessageIcon::Warning, MessageButtons::OkCancel}),
              MessageAnswer::Cancel);
    EXPECT_EQ(messageBox({"pelmorra", "Save changes?", MessageIcon::Warning, MessageButtons::YesNoCancel}),
              MessageAnswer::Cancel);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("pelmorra: Save changes?"), std::string::npos) << said;
}

TEST(MessageButtonsTest, WithoutApplicationAQuestionWhoseNoLosesWorkIsCancelled)
{
    testing::internal::CaptureStderr();
    // escapeCancels is still false for the first call, so a box without a Cancel button answers
    // No. Setting it turns the same question into Cancel.
    MessageRequest request("tarnock", "Save first?", MessageIcon::Warning, MessageButtons::YesNo);
    EXPECT_EQ(messageBox(request), MessageAnswer::No);
    request.escapeCancels = true;
    EXPECT_EQ(messageBox(request), MessageAnswer::Cancel);
    testing::internal::GetCapturedStderr();
}

TEST(MessageButtonsTest, TheHookSeesTheButtonsAsked)
{
    // Starts with a value other than the one asked for, so the check below can pass only if the
    // hook ran.
    MessageButtons seen = MessageButtons::Ok;
    const MessageHook previous = setMessageHook([&](const MessageRequest& r) {
        seen = r.buttons;
        return MessageAnswer::No;
    });
    EXPECT_EQ(messageBox({"c", "t", MessageIcon::Warning, MessageButtons::YesNoCancel}), MessageAnswer::No);
    EXPECT_EQ(seen, MessageButtons::YesNoCancel);
    // The hook refers to a local of this test, so the earlier one has to be back before the test
    // returns.
    setMessageHook(previous);
}

} // namespace
