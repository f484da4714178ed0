/*
 * Covers two services that can be answered by a hook or by the running GUI: the choice of a video
 * codec and a message box posted from any thread. Plain tests run without the application, while
 * those built on UiTest have one and can open windows or process events. The compression tests
 * compare confirmed with cancelled answers, and the message tests establish on which thread, and
 * when, the box is shown.
 */
#include "platform/ui/dialogs/CompressionDialog.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/dialogs/PostedMessageBox.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/ModalDialogAnswer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace platform::ui;

// Clears both hooks even when an ASSERT leaves the test early. The hooks capture locals of the
// test by reference, so one left installed would refer to variables that no longer exist.
struct ClearCompressionHooks {
    ~ClearCompressionHooks()
    {
        setCompressionHook({});
        setMessageHook({});
    }
};

MessageRequest notice(const std::string& text)
{
    MessageRequest request;
    request.text = text;
    return request;
}

CompressionRequest twoCodecs()
{
    CompressionRequest request;
    // The two entries have opposite flags, so picking index 1 instead of 0 changes which settings
    // apply, as the window test below relies on.
    request.codecs = {{"Cinepak", 0x64697663u, false, true, false}, {"Motion JPEG", 0x47504a4du, true, false, true}};
    request.offerKeyFrameInterval = true;
    request.offerDataRate = true;
    return request;
}

TEST(CompressionDialogTest, TheHookAnswersWithTheRequestAsAsked)
{
    ClearCompressionHooks clear;
    std::vector<CompressionRequest> asked;
    setCompressionHook([&](const CompressionRequest& r) -> std::optional<CompressionChoice> {
        asked.push_back(r);
        // Codec 1, quality 5000, no key frame interval and data rate 4096: values the request does
        // not contain, so they can only have come from the hook.
        return CompressionChoice{1, 5000, 0, 4096};
    });
    const auto choice = compressionDialog(twoCodecs());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->codecIndex, 1u);
    EXPECT_EQ(choice->quality, 5000);
    EXPECT_EQ(choice->dataRate, 4096);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].codecs.size(), 2u);
    EXPECT_EQ(asked[0].codecs[1].name, "Motion JPEG");
    EXPECT_TRUE(asked[0].offerKeyFrameInterval);

    setCompressionHook([](const CompressionRequest&) { return std::optional<CompressionChoice>(); });
    EXPECT_FALSE(compressionDialog(twoCodecs()));
}

TEST(CompressionDialogTest, WithoutTheGuiOrAHookItIsCancelled)
{
    ClearCompressionHooks clear;
    // With neither a hook nor an application nobody can choose, and the call returns an empty
    // result instead of waiting.
    EXPECT_FALSE(compressionDialog(twoCodecs()));
}

class CompressionDialogWindowTest : public UiTest {};

// The real dialog runs modally; a queued call answers it as a person would.
TEST_F(CompressionDialogWindowTest, ConfirmedGivesTheChosenCodecAndCancelledNothing)
{
    ClearCompressionHooks clear;
    ModalDialogSeen seen;
    // Queued before the dialog opens, because compressionDialog blocks this thread until it is
    // answered. The arguments confirm the dialog with entry 1 selected.
    answerNextModalDialog(true, 1, seen);
    CompressionRequest request = twoCodecs();
    // Set in the request and left alone by the answer, so it must come back unchanged as the
    // chosen quality.
    request.quality = 2500;
    const auto choice = compressionDialog(request);
    EXPECT_TRUE(seen.seen);
    EXPECT_TRUE(seen.modal);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->codecIndex, 1u);
    EXPECT_EQ(choice->quality, 2500);
    EXPECT_EQ(choice->keyFrameInterval, 0); // Motion JPEG takes none
    EXPECT_EQ(choice->dataRate, 0);         // not asked for

    ModalDialogSeen cancelled;
    answerNextModalDialog(false, -1, cancelled);
    EXPECT_FALSE(compressionDialog(twoCodecs()));
    EXPECT_TRUE(cancelled.seen);
}

class PostedMessageBoxTest : public UiTest {};

TEST_F(PostedMessageBoxTest, FromAnotherThreadItIsQueuedAndOnTheGuiThreadShownAtOnce)
{
    ClearCompressionHooks clear;
    std::vector<std::string> shown;
    std::vector<bool> onGui;
    setMessageHook([&](const MessageRequest& r) {
        shown.push_back(r.text);
        onGui.push_back(GuiThread::isCurrent());
        return MessageAnswer::Ok;
    });
    std::thread worker([] { postMessageBox(notice("from the worker")); });
    // Joining first shows that posting returns without the GUI thread's help: this thread is
    // blocked here and processes no events. If the worker waited for an answer, the test would
    // hang.
    worker.join();
    EXPECT_TRUE(shown.empty()); // the worker did not wait for it
    // Runs the queued call on this thread, which is the GUI thread; only now does the hook see the
    // message.
    app().processEvents();
    ASSERT_EQ(shown, std::vector<std::string>{"from the worker"});
    EXPECT_TRUE(onGui[0]);

    // No events are processed after this call, so the count of 2 shows that the hook ran inside
    // it.
    postMessageBox(notice("from the GUI"));
    EXPECT_EQ(shown.size(), 2u);
}

TEST(PostedMessageBoxHeadlessTest, WithoutTheGuiItIsShownAtOnce)
{
    ClearCompressionHooks clear;
    int shown = 0;
    setMessageHook([&](const MessageRequest&) {
        ++shown;
        return MessageAnswer::Ok;
    });
    std::thread worker([] { postMessageBox(notice("headless")); });
    // The join also orders the worker's increment before the read of `shown`, which is why a plain
    // int is enough.
    worker.join();
    EXPECT_EQ(shown, 1);
}

} // namespace
