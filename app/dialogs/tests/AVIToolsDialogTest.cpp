/*
 * Tests the AVI tools dialog in two ways: by running its modal loop and by rendering it to a
 * picture. The first test queues a task that reads the open dialog and then closes it, and checks
 * what was read once the loop has ended. The second fills in sample rows and progress, renders
 * without a modal loop and saves a PNG.
 */
#include "app/dialogs/AVIToolsDialog.h"
#include "fileio/RenderViewSizeSource.h"
#include "platform/ui/Form.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace {

using VideoDialog = VideoGeneratorDialog;

class AVIToolsViewSize : public RenderViewSizeSource {
public:
    Size getRenderViewSize() const override { return {320, 240}; }
};

class AVIToolsDialogTest : public UiTest {
protected:
    AVIToolsViewSize viewSize;
};

TEST_F(AVIToolsDialogTest, TheWindowOpensAndCloseEndsIt)
{
    AVIToolsDialog window(viewSize);
    // The queued task writes these locals by reference, which is sound because the loop that runs
    // it ends before they go out of scope.
    bool shown = false;
    std::string rate;
    std::vector<std::pair<int, int>> iconSizes;
    // Queued before the modal loop starts, so it runs inside it.
    platform::ui::GuiThread::post([&] {
        platform::ui::TemplateDialog& dialog = window.controller().dialog();
        shown = dialog.window() != nullptr;
        if (shown)
            iconSizes = static_cast<const platform::ui::Form*>(dialog.window())->iconSizes();
        rate = dialog.text(VideoDialog::kFrameRateEditId);
        // This click is what ends the modal loop; without it DoModal would keep waiting.
        dialog.click(VideoDialog::kCloseId);
    });
    EXPECT_EQ(window.DoModal(), platform::ui::kDialogIdCancel);
    EXPECT_TRUE(shown);
    EXPECT_EQ(rate, "25");
    // The program's icons, small and big, on the shown window.
    EXPECT_EQ(iconSizes, (std::vector<std::pair<int, int>>{{16, 16}, {32, 32}}));
}

TEST_F(AVIToolsDialogTest, ItIsDrawnForAPersonToLookAt)
{
    AVIToolsDialog window(viewSize);
    platform::ui::TemplateDialog& dialog = window.controller().dialog();
    dialog.insertRow(VideoDialog::kImageListId, 0, {"walk0001.bmp", "/home/anim/walk"});
    // Inserted at index 0 as well, so it pushes the earlier row down and the list reads walk0000,
    // walk0001.
    dialog.insertRow(VideoDialog::kImageListId, 0, {"walk0000.bmp", "/home/anim/walk"});
    dialog.setRange(VideoDialog::kProgressBarId, 0, 4);
    // One step of a range of four, so the bar is drawn a quarter full.
    dialog.setPosition(VideoDialog::kProgressBarId, 1);
    const platform::ui::Image picture = window.render();
    const platform::ui::PixelBounds client = platform::ui::toPixels({0, 0, 305, 261});
    EXPECT_GE(picture.width(), client.width);
    EXPECT_GE(picture.height(), client.height);
    const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    platform::ui::savePngFile(picture, folder / "avi-tools.png");
    EXPECT_TRUE(std::filesystem::exists(folder / "avi-tools.png"));
}

} // namespace
