/*
 * Exercises the preview window through the main form's own button handler, which either reports
 * that nothing is stored or readies the preview with its size and first frame. From there
 * FormActivate starts the timer and Timer1Timer draws one frame per call. The tests call these
 * handlers themselves, so no real time passes and the interval is only read, not waited for.
 */
#include "tarnock/lite/TMainForm.h"
#include "tarnock/lite/TPreviewForm.h"

#include "platform/ui/dialogs/Dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarnocklite;
using platform::ui::Color;

namespace {

struct MessageRecorder {
    std::vector<std::string> texts;
    platform::ui::MessageHook old;
    MessageRecorder()
    {
        // The hook captures this, so the recorder must stay where it was built until its
        // destructor puts the old hook back.
        old = platform::ui::setMessageHook([this](const platform::ui::MessageRequest& r) {
            texts.push_back(r.text);
            return platform::ui::MessageAnswer::Ok;
        });
    }
    ~MessageRecorder() { platform::ui::setMessageHook(old); }
};

} // namespace

TEST(LitePreview, NothingStoredSaysSo)
{
    MessageRecorder messages;
    tarnocklite::TMainForm form;
    TPreviewForm preview;
    EXPECT_FALSE(form.PreviewButtonClick(preview));
    EXPECT_EQ(messages.texts, std::vector<std::string>{"There are no frames to preview"});
}

TEST(LitePreview, PlaysEveryFrameOverAndOverWhileActive)
{
    MessageRecorder messages;
    tarnocklite::TMainForm form;
    form.NextFrameButtonClick();             // frame 0: the stickman at the middle
    // The press lands on the body middle of the default stickman, 30 above its hip at (253, 181),
    // so the drag moves the whole figure by -153 in x.
    form.ImageMouseDown({253, 151});
    form.ImageMouseMove({100, 151});         // frame 1: moved to the left
    form.ImageMouseUp();
    form.NextFrameButtonClick();
    TPreviewForm preview;
    ASSERT_TRUE(form.PreviewButtonClick(preview));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(preview.ClientWidth(), 506 + 32);
    EXPECT_EQ(preview.ClientHeight(), 362 + 27);
    EXPECT_EQ(preview.SpeedBarHeight(), 362);
    EXPECT_EQ(preview.Picture().pixel(253, 151), Color::black()); // frame 0 drawn on opening
    EXPECT_FALSE(preview.TimerEnabled());
    EXPECT_EQ(preview.Interval(), 50);

    preview.FormActivate();
    EXPECT_TRUE(preview.ImageVisible());
    EXPECT_TRUE(preview.TimerEnabled());
    preview.Timer1Timer(); // frame 0
    EXPECT_EQ(preview.FrameIndex(), 1);
    preview.Timer1Timer(); // frame 1
    EXPECT_EQ(preview.Picture().pixel(100, 151), Color::black());
    // White at the old place shows that frame 0 was cleared before frame 1 was drawn.
    EXPECT_EQ(preview.Picture().pixel(253, 151), Color::white());
    EXPECT_EQ(preview.FrameIndex(), 0); // always repeats

    preview.SpeedBarChange(250);
    EXPECT_EQ(preview.Interval(), 250);
    preview.FormDeactivate();
    EXPECT_FALSE(preview.TimerEnabled());
    preview.FormActivate(); // starts again at frame 0
    EXPECT_EQ(preview.FrameIndex(), 0);

    form.Delete1Click(1); // fewer frames than the preview's index: back to 0
    preview.Timer1Timer();
    preview.Timer1Timer();
    EXPECT_EQ(preview.FrameIndex(), 0);
}
