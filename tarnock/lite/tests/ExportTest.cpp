/*
 * Runs the save command from file choice to finished files and checks what lands on disk.
 * ExportAnimation drives the form as a user would: it stores frames by mouse drags, queues the
 * file dialog's answer, and lets the options handler press OK while the save is still running. The
 * written GIF or BMP frames are compared with the pictures DrawFramePicture makes from the same
 * project, and the record inherited from ProgressRecord shows whether the progress window came and
 * went.
 */
#include "tarnock/lite/LiteProject.h"
#include "tarnock/lite/StickmanDrawing.h"
#include "tarnock/lite/TMainForm.h"
#include "tarnock/TGifOptionsForm.h"
#include "tarnock/FrameDrawing.h"
#include "tarnock/tests/ExportSupport.h"
#include "tarnock/tests/MainFormSupport.h"
#include "tarnock/tests/ShownGif.h"

#include "tests/support/TempDir.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

using namespace tarnocklite;
using platform::ui::Canvas;
using platform::ui::FileChoice;
using platform::ui::Image;
using platform::ui::MessageAnswer;

namespace {

struct ExportAnimation : ProgressRecord {
    TempDir folder;
    tarnocklite::TMainForm form;
    // The progress link is connected before a test body runs, so its exports are recorded in
    // positions, shown and hidden.
    ExportAnimation() { RecordProgress(form.links().Progress); }
    // Stores `count` frames, the stickman a little further right in each.
    void StoreFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The press must hit the body's middle to hold the whole figure. The middle is read
            // anew each time because Next Frame leaves the moved figure current, so the shifts add
            // up: from x 253 the stored frames get 260, 267 and 274.
            const TPoint middle = form.Current().Stickmen[0].BodyMiddle();
            form.ImageMouseDown(middle);
            form.ImageMouseMove({middle.x + 7, middle.y + 2});
            form.ImageMouseUp();
            form.NextFrameButtonClick();
        }
    }
    Image Rendered(int frame) const
    {
        Image image(form.AnimationWidth(), form.AnimationHeight());
        Canvas canvas(image);
        DrawFramePicture(canvas, form.Project(), form.Project().Frames.at(static_cast<std::size_t>(frame)));
        return image;
    }
    // Save Animation as GIF under the chosen name, OK in the options form.
    void ExportGif(TGifOptionsForm& options, const std::filesystem::path& chosen)
    {
        ScriptedDialogs dialogs;
        // The handler and the file choice must be in place before the click, since the save uses
        // both while it runs. The handler keeps its reference to options after this returns, so
        // options has to outlive later saves.
        form.links().ShowGifOptions = [&](const std::string&) { EXPECT_TRUE(options.BitBtn1Click()); };
        dialogs.files.push_back(FileChoice{chosen, 2});
        form.SaveAnimation1Click();
    }
};

} // namespace

TEST(LiteGifExport, TheFramesDecodeToTheirPicturesUnderTheNameWithGif)
{
    ExportAnimation a;
    a.StoreFrames(3);
    TGifOptionsForm options(a.form);
    options.SetDelay(100);
    // The GIF is named after the chosen name, with or without its extension.
    for (const char* chosen : {"walk.gif", "walk"}) {
        SCOPED_TRACE(chosen);
        // Clearing the first pass's file keeps the second from being asked about replacing it and
        // from passing on old output.
        std::filesystem::remove(a.folder / "walk.gif");
        a.ExportGif(options, a.folder / chosen);
        EXPECT_TRUE(a.form.GifFileName().empty());
        const ShownGif gif = Decode(a.folder / "walk.gif");
        ASSERT_EQ(gif.frames.size(), 3u);
        EXPECT_EQ(gif.width, 506);
        EXPECT_EQ(gif.height, 362);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(gif.frames[static_cast<std::size_t>(k)].samePixels(a.Rendered(k))) << "frame " << k;
        EXPECT_EQ(gif.delays, (std::vector<int>{100, 100, 100}));
    }
    EXPECT_FALSE(std::filesystem::exists(a.folder / "walk.tnk"));
    EXPECT_FALSE(std::filesystem::exists(a.folder / "walk"));
    // The percentage is index * 100 / 3 in whole numbers. The two passes give the same run twice,
    // and 100 is not reported.
    EXPECT_EQ(a.positions, (std::vector<int>{0, 33, 66, 0, 33, 66}));
    EXPECT_EQ(a.shown, 2);
    EXPECT_EQ(a.hidden, 2);
}

TEST(LiteGifExport, ShrinkUsesTheBoxFilter)
{
    ExportAnimation a;
    a.StoreFrames(2);
    TGifOptionsForm options(a.form);
    options.SetShrink(3);
    options.Merge = false;
    a.ExportGif(options, a.folder / "small.gif");
    const ShownGif gif = Decode(a.folder / "small.gif");
    ASSERT_EQ(gif.frames.size(), 2u);
    // Whole-number division: 506 / 3 gives 168 and 362 / 3 gives 120.
    EXPECT_EQ(gif.width, 168);
    EXPECT_EQ(gif.height, 120);
    ExpectShrunkFrames(gif, 168, 120, 3, [&](int k) { return a.Rendered(k); });
}

TEST(LiteGifExport, AnExistingGifIsReplacedOnlyAfterYes)
{
    ExportAnimation a;
    a.StoreFrames(1);
    TGifOptionsForm options(a.form);
    TempDir::writeFile(a.folder / "walk.gif", "old");
    {
        ScriptedDialogs dialogs;
        int asked = 0;
        a.form.links().ShowGifOptions = [&](const std::string&) { ++asked; };
        dialogs.files.push_back(FileChoice{a.folder / "walk.gif", 2});
        dialogs.answers.push_back(MessageAnswer::No);
        a.form.SaveAnimation1Click();
        // Answering No ends the save before the options window opens, so the question comes first.
        EXPECT_EQ(asked, 0);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].icon, platform::ui::MessageIcon::Warning);
        EXPECT_NE(dialogs.messages[0].text.find("walk.gif"), std::string::npos);
        EXPECT_NE(dialogs.messages[0].text.find(::TMainForm::kAskReplace), std::string::npos);
    }
    EXPECT_EQ(TempDir::readFile(a.folder / "walk.gif"), "old");

    ScriptedDialogs dialogs;
    // The options window gets the name without .gif, and the GIF made from it must still land on
    // walk.gif.
    a.form.links().ShowGifOptions = [&](const std::string& base) {
        EXPECT_EQ(base, (a.folder / "walk").string());
        EXPECT_TRUE(options.BitBtn1Click());
    };
    dialogs.files.push_back(FileChoice{a.folder / "walk.gif", 2});
    dialogs.answers.push_back(MessageAnswer::Yes);
    a.form.SaveAnimation1Click();
    EXPECT_EQ(Decode(a.folder / "walk.gif").frames.size(), 1u);
}

TEST(LiteSaveAnimation, TheTypedExtensionPicksTheKindOverTheFilter)
{
    ExportAnimation a;
    a.StoreFrames(1);
    ExpectTheTypedExtensionPicksTheKind(a.form, [](const std::filesystem::path& file) {
        return LoadLiteProject(file).Frames.size() == 1;
    });
}

TEST(LiteGifExport, AFileThatCannotBeWrittenIsReported)
{
    ExportAnimation a;
    a.StoreFrames(2);
    TGifOptionsForm options(a.form);
    ScriptedDialogs dialogs;
    // The parent folder "gone" does not exist and must not be created. OK returns false here, yet
    // the progress window has to be hidden again.
    a.form.links().ShowGifOptions = [&](const std::string&) { EXPECT_FALSE(options.BitBtn1Click()); };
    dialogs.files.push_back(FileChoice{a.folder / "gone" / "walk.gif", 2});
    a.form.SaveAnimation1Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, platform::ui::MessageIcon::Error);
    EXPECT_NE(dialogs.messages[0].text.find("walk.gif"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(a.folder / "gone"));
    EXPECT_EQ(a.hidden, 1);
}

TEST(LiteBitmapExport, NumberedTwentyFourBitFilesOfTheFramePictures)
{
    // The numbers take as many digits as the last index needs: 12 frames end at 11 and get two,
    // while 10 frames end at 9 and get one.
    const struct {
        int frames;
        const char* first;
        const char* last;
    } cases[] = {{12, "walk00.bmp", "walk11.bmp"}, {10, "walk0.bmp", "walk9.bmp"}, {1, "walk0.bmp", "walk0.bmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        ExportAnimation a;
        a.StoreFrames(c.frames);
        TempDir::writeFile(a.folder / c.last, "old"); // replaced without a question
        ScriptedDialogs dialogs;
        dialogs.files.push_back(FileChoice{a.folder / "walk.bmp", 3});
        a.form.SaveAnimation1Click();
        EXPECT_TRUE(dialogs.messages.empty());
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(a.folder.path()))
            files += entry.path().extension() == ".bmp";
        EXPECT_EQ(files, c.frames);
        EXPECT_TRUE(std::filesystem::exists(a.folder / c.first));
        for (int n = 0; n < c.frames; ++n) {
            const auto file = BitmapSeriesFileName((a.folder / "walk").string(), n, c.frames - 1);
            ASSERT_NO_FATAL_FAILURE(ExpectBmpFile(file, 506, 362, a.Rendered(n)));
        }
        EXPECT_EQ(a.positions.size(), static_cast<std::size_t>(c.frames));
        EXPECT_EQ(a.hidden, 1);
    }
}

TEST(LiteBitmapExport, AFileThatCannotBeWrittenStopsWithAnError)
{
    ExportAnimation a;
    a.StoreFrames(2);
    ScriptedDialogs dialogs;
    dialogs.files.push_back(FileChoice{a.folder / "gone" / "walk.bmp", 3});
    a.form.SaveAnimation1Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // With two frames the last index is 1, so the first file is walk0.bmp. The single message
    // means the export stopped there instead of failing again for walk1.bmp.
    EXPECT_NE(dialogs.messages[0].text.find("walk0.bmp"), std::string::npos);
    EXPECT_EQ(a.shown, 1);
    EXPECT_EQ(a.hidden, 1);
}
