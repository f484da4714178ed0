#include "base/core/util/UserMessages.h"

#include "platform/os/MessageHook.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <semaphore.h>
#include <unistd.h>

using platform::os::MessageIcon;

TEST(UserMessages, InfoMessagesGoThroughTheHook)
{
    std::string shown;
    MessageIcon icon = MessageIcon::Error;
    auto previous = platform::os::setMessageHook([&](const std::string& caption, const std::string& text, MessageIcon i) {
        shown = caption + "|" + text;
        icon = i;
    });
    showInfoMessage("Export", "12 frames written");
    platform::os::setMessageHook(previous);
    EXPECT_EQ(shown, "Export|12 frames written");
    EXPECT_EQ(icon, MessageIcon::Information);
}

TEST(UserMessagesDeathTest, FatalErrorShowsTheMessageAndEndsWithMinusOne)
{
    // Headless: the message reaches standard error with its caption.
    EXPECT_EXIT(fatalError("The scene cannot be recovered."), testing::ExitedWithCode(255),
                "Error Message: The scene cannot be recovered\\.");
}

TEST(UserMessagesDeathTest, FatalErrorSignalsTheInstanceEvent)
{
    // The waiting side, as an installer would hold it, on an event of the
    // test's own: the program's is the machine's, which any other kestrova
    // or test run there may set meanwhile.
    const std::string name = "kestrova-test-instance-event-" + std::to_string(::getpid());
    const std::string semaphore = "/" + name;
    ::sem_unlink(semaphore.c_str());
    sem_t* event = ::sem_open(semaphore.c_str(), O_CREAT | O_EXCL, 0600, 0);
    ASSERT_NE(event, SEM_FAILED);
    int before = -1;
    ::sem_getvalue(event, &before);
    EXPECT_EXIT(
        {
            setInstanceEventName(name);
            fatalError("bye");
        },
        testing::ExitedWithCode(255), "bye");
    int after = -1;
    ::sem_getvalue(event, &after);
    ::sem_close(event);
    ::sem_unlink(semaphore.c_str());
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);
}
