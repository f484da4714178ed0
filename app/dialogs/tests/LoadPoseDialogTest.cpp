/*
 * Tests how the pose loading dialog turns its four check boxes into load options. A dialog hook
 * acts as the user inside DoModal, clicking boxes and then accepting or cancelling, and the
 * options are read after the call returns. A last test renders the dialog without running it and
 * saves the picture.
 */
#include "app/dialogs/LoadPoseDialog.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using L = LoadPoseDialog;

// Removes the hook when the test's scope ends, however it ends. The hooks capture test locals by
// reference, so one left installed would refer to dead variables when a later dialog opened.
struct ClearLoadPoseHook {
    ~ClearLoadPoseHook() { platform::ui::setDialogHook({}); }
};

// Fixes the order that the expected lists rely on: character translation, character orientation,
// root translation, root orientation.
std::vector<bool> flagsInOrder(const PoseLoadOptions& options)
{
    return {options.characterTranslation, options.characterOrientation, options.rootTranslation,
            options.rootOrientation};
}

TEST(LoadPoseDialogTest, TheFlagsReadBackInTheirOrderWithAnyBoxesCleared)
{
    ClearLoadPoseHook clear;
    // Covers no box, each box alone, a mixed pair and all four, so two flags swapped by mistake
    // would show up in the single-box rows.
    const struct {
        std::vector<int> cleared;
        std::vector<bool> flags;
    } cases[] = {
        {{}, {true, true, true, true}},
        {{L::kCharacterTranslationId}, {false, true, true, true}},
        {{L::kCharacterOrientationId}, {true, false, true, true}},
        {{L::kRootTranslationId}, {true, true, false, true}},
        {{L::kRootOrientationId}, {true, true, true, false}},
        {{L::kCharacterOrientationId, L::kRootTranslationId}, {true, false, false, true}},
        {{L::kCharacterTranslationId, L::kCharacterOrientationId, L::kRootTranslationId, L::kRootOrientationId},
         {false, false, false, false}},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, so boxes cleared in one cannot affect the next.
        LoadPoseDialog pose;
        // Starts as false, so the check below also fails if the hook never ran.
        bool allCheckedOnOpening = false;
        platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
            allCheckedOnOpening = shown.isChecked(L::kCharacterTranslationId) &&
                                  shown.isChecked(L::kCharacterOrientationId) &&
                                  shown.isChecked(L::kRootTranslationId) && shown.isChecked(L::kRootOrientationId);
            // The boxes open ticked, so one click clears each: clicking the second and third gives
            // true, false, false, true.
            for (const int box : c.cleared)
                shown.click(box);
            // Accepting ends the modal run, and it must come after the box clicks for them to
            // count.
            shown.click(platform::ui::kDialogIdOk);
        });
        EXPECT_EQ(platform::ui::kDialogIdOk, pose.DoModal());
        EXPECT_TRUE(allCheckedOnOpening);
        EXPECT_EQ(c.flags, flagsInOrder(pose.getOptions()));
        EXPECT_EQ(16, pose.dialog().smallIcon().width());
    }
}

TEST(LoadPoseDialogTest, CancelKeepsEveryFlagSet)
{
    ClearLoadPoseHook clear;
    LoadPoseDialog pose;
    platform::ui::setDialogHook([&](platform::ui::TemplateDialog& shown) {
        // Clears a box before cancelling, so the test would fail if the dialog applied clicks to
        // its options without waiting for OK.
        shown.click(L::kRootOrientationId);
        shown.pressKey(platform::ui::DialogKey::Escape);
    });
    EXPECT_EQ(platform::ui::kDialogIdCancel, pose.DoModal());
    EXPECT_EQ((std::vector<bool>{true, true, true, true}), flagsInOrder(pose.getOptions()));
}

using LoadPoseDialogWindowTest = UiTest;

TEST_F(LoadPoseDialogWindowTest, ItIsDrawnForAPersonToLookAt)
{
    LoadPoseDialog pose;
    const platform::ui::Image picture = pose.render();
    // The converted client area is only a lower bound; the rendered picture may be larger.
    const platform::ui::PixelBounds client = platform::ui::toPixels({0, 0, 129, 138});
    EXPECT_GE(picture.width(), client.width);
    EXPECT_GE(picture.height(), client.height);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "load-pose-dialog.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "load-pose-dialog.png"));
}

} // namespace
