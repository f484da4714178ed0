/*
 * Drives a progress window through the ProgressClient calls that a long operation makes, and reads
 * the outcome back from its dialog controls. The plain tests create the dialog without showing it
 * and compare the range, position and text after a call. The tests on the UiTest fixture show or
 * render the window, so they can pass it to a VideoExporter, count how often the bar is painted
 * and save pictures. In each test create() comes before the reports, because it empties the bar
 * and the text line.
 */
#include "app/dialogs/ProgressDialog.h"
#include "fileio/VideoExporter.h"
#include "platform/ui/dialogs/CompressionDialog.h"
#include "platform/ui/PngFile.h"
#include "platform/ui/Widget.h"
#include "platform/ui/tests/UiTestSupport.h"
#include "platform/ui/tests/support/PaintCount.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using D = ProgressDialog;

// The range, position and text are what the dialog must hold after report has run. Every case
// starts from range 0 to 100, position 10 and "Saving...", so a value that a call should leave
// alone repeats its starting value here.
struct ProgressCase {
    const char* name;
    std::function<void(ProgressClient&)> report;
    std::pair<int, int> range;
    int position;
    std::string text;
};

TEST(ProgressDialogTest, TheFiveOperationsMoveTheBarAndTheTextLine)
{
    const ProgressCase cases[] = {
        {"step", [](ProgressClient& p) { p.step(); }, {0, 100}, 11, "Saving..."},
        {"set position", [](ProgressClient& p) { p.setPosition(42); }, {0, 100}, 42, "Saving..."},
        {"position past the end", [](ProgressClient& p) { p.setPosition(150); }, {0, 100}, 100, "Saving..."},
        {"set range", [](ProgressClient& p) { p.setRange(0, 1000); }, {0, 1000}, 10, "Saving..."},
        {"a full bar",
         [](ProgressClient& p) {
             // The range has to grow first: while it still ends at 100, a position of 1000 would
             // be cut to 100, as 150 is in the case above.
             p.setRange(0, 1000);
             p.setPosition(1000);
         },
         {0, 1000},
         1000,
         "Saving..."},
        // Each end is a 16-bit word: 70000 keeps 70000 - 65536.
        {"a range past 16 bits", [](ProgressClient& p) { p.setRange(0, 70000); }, {0, 4464}, 10, "Saving..."},
        {"set message", [](ProgressClient& p) { p.setText("Exporting FBX file..."); }, {0, 100}, 10,
         "Exporting FBX file..."},
        {"advance with a text", [](ProgressClient& p) { p.advance(5, "Loading channel: Hips"); }, {0, 100}, 15,
         "Loading channel: Hips"},
    };
    for (const ProgressCase& c : cases) {
        ProgressDialog progress;
        ASSERT_TRUE(progress.create());
        progress.setText("Saving...");
        // Starting at 10 instead of 0 tells a kept position from a reset one: step() must give 11
        // and advance(5) must give 15, while setRange() must leave 10.
        progress.setPosition(10);
        c.report(progress);
        EXPECT_EQ(c.range, progress.dialog().range(D::kProgressBarId)) << c.name;
        EXPECT_EQ(c.position, progress.dialog().position(D::kProgressBarId)) << c.name;
        EXPECT_EQ(c.text, progress.dialog().text(D::kMessageId)) << c.name;
    }
}

TEST(ProgressDialogTest, ItStartsEmptyWithTheProgramsIcons)
{
    ProgressDialog progress;
    // Both controls are filled before create(), so the empty text and the position 0 checked below
    // prove that create() clears them.
    progress.dialog().setText(D::kMessageId, "left over");
    progress.dialog().setPosition(D::kProgressBarId, 7);
    ASSERT_TRUE(progress.create());
    // A second create() on a dialog that already exists reports false.
    EXPECT_FALSE(progress.create());
    EXPECT_EQ(0, progress.dialog().position(D::kProgressBarId));
    EXPECT_EQ("", progress.dialog().text(D::kMessageId));
    EXPECT_EQ(32, progress.dialog().bigIcon().width());
    EXPECT_EQ(16, progress.dialog().smallIcon().width());
}

// Only the cancellable window has the button; Cancel or Escape asks the
// operation to stop once and leaves the window open for it to do so.
TEST(ProgressDialogTest, CancelOrEscapeAsksTheOperationToStop)
{
    // This window without the button also serves as the height that the cancellable one must
    // exceed in the loop below.
    ProgressDialog plain;
    ASSERT_TRUE(plain.create());
    EXPECT_FALSE(plain.dialog().hasControl(platform::ui::kDialogIdCancel));

    const struct {
        const char* name;
        std::function<void(platform::ui::TemplateDialog&)> press;
    } cases[] = {{"Cancel", [](platform::ui::TemplateDialog& d) { d.click(platform::ui::kDialogIdCancel); }},
                 {"Escape", [](platform::ui::TemplateDialog& d) { d.pressKey(platform::ui::DialogKey::Escape); }}};
    for (const auto& c : cases) {
        ProgressDialog progress(D::CancelButton::Shown);
        ASSERT_TRUE(progress.create());
        EXPECT_EQ(D::kCancelText, progress.dialog().text(platform::ui::kDialogIdCancel)) << c.name;
        EXPECT_GT(progress.dialog().dialogTemplate().height, plain.dialog().dialogTemplate().height) << c.name;
        EXPECT_FALSE(progress.cancelRequested()) << c.name;
        c.press(progress.dialog());
        // The press only raises a flag; the running operation has to read cancelRequested() and
        // stop by itself.
        EXPECT_TRUE(progress.cancelRequested()) << c.name;
        EXPECT_FALSE(progress.dialog().ended()) << c.name;
        // The button goes grey after the first request, whether that came from a click or from
        // Escape.
        EXPECT_FALSE(progress.dialog().isEnabled(platform::ui::kDialogIdCancel)) << c.name;
    }
}

// The movie writer's codec question, answered with the first codec.
struct FirstCodecAnswer {
    // The hook is shared by the whole process, so the object must live until the export is over.
    FirstCodecAnswer()
    {
        platform::ui::setCompressionHook([](const platform::ui::CompressionRequest& request)
                                             -> std::optional<platform::ui::CompressionChoice> {
            // With no codec on offer there is nothing to pick, so the answer is no choice at all.
            if (request.codecs.empty())
                return std::nullopt;
            return platform::ui::CompressionChoice{};
        });
    }
    // Runs also when a failed ASSERT leaves the test early, so no later test inherits the answer.
    ~FirstCodecAnswer() { platform::ui::setCompressionHook({}); }
};

using ProgressDialogWindowTest = UiTest;

TEST_F(ProgressDialogWindowTest, AFileOperationReportsThroughTheShownWindow)
{
    FirstCodecAnswer codec;
    TempDir dir;
    std::vector<std::string> images;
    for (int i = 0; i < 4; ++i) {
        platform::ui::Image frame(16, 12);
        // The first channel takes 0, 40, 80 and 120, which makes the four frames differ and fits
        // in a byte. The cast is needed because braces do not allow an int to narrow.
        frame.fill({static_cast<std::uint8_t>(40 * i), 80, 120});
        const std::filesystem::path file = dir / ("frame" + std::to_string(i) + ".bmp");
        frame.saveBmpFile(file);
        images.push_back(file.string());
    }
    ProgressDialog progress;
    ASSERT_TRUE(progress.create());
    progress.setCaption("AVI Progress");
    progress.show();
    VideoExporter exporter(&progress);
    exporter.setFileName((dir / "frames.avi").string());
    exporter.createFromImages(images, nullptr, 12, 16, 12);
    EXPECT_TRUE(std::filesystem::exists(dir / "frames.avi"));
    EXPECT_EQ(std::make_pair(0, 4), progress.dialog().range(D::kProgressBarId));
    // Four images give the range 0 to 4, and the last position reported is the index of the last
    // image, 3, so the bar ends one short of full.
    EXPECT_EQ(3, progress.dialog().position(D::kProgressBarId));
    EXPECT_EQ("AVI Progress", progress.dialog().title());
    ASSERT_NE(nullptr, progress.dialog().window());
    EXPECT_TRUE(progress.dialog().window()->visible());
}

TEST_F(ProgressDialogWindowTest, EveryPositionSetIsDrawnAtOnce)
{
    ProgressDialog progress;
    ASSERT_TRUE(progress.create());
    progress.show();
    progress.setPosition(5);
    // Lets the paints caused by show() and the first position finish before counting begins, or
    // they would be added to the count.
    app().processEvents();
    platform::ui::Widget* bar = progress.dialog().shownControl(D::kProgressBarId);
    ASSERT_NE(nullptr, bar);
    platform::ui::PaintCount paints(*bar);
    // The same position again: nothing for the bar itself to redraw.
    progress.setPosition(5);
    // No events are processed after the call, so this one paint happened inside setPosition()
    // itself, although the value did not change.
    EXPECT_EQ(1, paints.count());
    progress.advance(0, "Saving...");
    // Advancing by 0 changes only the text line, which must not paint the bar again.
    EXPECT_EQ(1, paints.count());
    progress.setPosition(6);
    // A new value may paint the bar more than once, so only the lower bound is fixed.
    EXPECT_LE(2, paints.count());
}

TEST_F(ProgressDialogWindowTest, ItIsDrawnForAPersonToLookAt)
{
    const struct {
        D::CancelButton cancel;
        const char* caption;
        const char* text;
        const char* file;
    } cases[] = {{D::CancelButton::Hidden, "Save Progress", "Initialising for save...", "progress-dialog.png"},
                 {D::CancelButton::Shown, "Export progress", "Exporting AVI... frame 15 of 40",
                  "progress-dialog-cancel.png"}};
    for (const auto& c : cases) {
        ProgressDialog progress(c.cancel);
        ASSERT_TRUE(progress.create());
        progress.setCaption(c.caption);
        progress.setText(c.text);
        progress.setRange(0, 40);
        progress.setPosition(15);
        const platform::ui::Image picture = progress.render();
        // The client size is given in dialog units and converted to pixels; the picture may be
        // larger, but not smaller.
        const platform::ui::PixelBounds client = platform::ui::toPixels({0, 0, 273, 36});
        EXPECT_GE(picture.width(), client.width) << c.file;
        EXPECT_GE(picture.height(), client.height) << c.file;
        EXPECT_TRUE(progress.dialog().unreadableTexts().empty()) << c.file;
        // The pictures go to a lasting folder, not a TempDir, so that they can be opened after the
        // run. Creating a folder that already exists is no error.
        const std::filesystem::path folder = KESTROVA_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        platform::ui::savePngFile(picture, folder / c.file);
        EXPECT_TRUE(std::filesystem::exists(folder / c.file));
    }
}

} // namespace
