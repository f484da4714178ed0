/*
 * Checks that messages go to standard error while no hook is set, and to the hook alone once there
 * is one. The hook outlasts a single test, so each test keeps the one that setMessageHook hands
 * back and restores it at the end.
 */
#include "platform/os/MessageHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::os;

TEST(MessageHook, WithoutHookTheMessageGoesToStandardError)
{
    MessageHook previous = setMessageHook(nullptr);
    testing::internal::CaptureStderr();
    showMessage("Error Message", "the disk is gone", MessageIcon::Error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error Message: the disk is gone\n");
    setMessageHook(previous);
}

TEST(MessageHook, AnInstalledHookReceivesTheMessageAndCanBeReplaced)
{
    struct Shown {
        std::string caption, text;
        MessageIcon icon;
    };
    std::vector<Shown> shown;
    MessageHook previous = setMessageHook(
        [&](const std::string& caption, const std::string& text, MessageIcon icon) { shown.push_back({caption, text, icon}); });

    testing::internal::CaptureStderr();
    showMessage("Note", "saved", MessageIcon::Information);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Note");
    EXPECT_EQ(shown[0].text, "saved");
    EXPECT_EQ(shown[0].icon, MessageIcon::Information);

    // The installed hook refers to the local list of messages, so it has to be out of place before
    // this function returns.
    MessageHook ours = setMessageHook(previous);
    EXPECT_TRUE(static_cast<bool>(ours));
}
