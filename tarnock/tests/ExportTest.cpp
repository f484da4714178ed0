/*
 * Exports an animation as GIF and as numbered bitmaps and reads the results back from a temporary
 * folder. Editor stores frames by playing mouse events to the main form and records its progress
 * calls; ExportGif then scripts the file dialog and presses the options form's button from inside
 * the ShowGifOptions link. Decoded pixels are compared with the stored frames drawn afresh. Frames
 * must be stored before anything is exported.
 */
#include "tarnock/tests/ExportSupport.h"
#include "tarnock/tests/MainFormSupport.h"
#include "tarnock/tests/ShownGif.h"

#include "tests/support/TempDir.h"
#include "tarnock/FrameDrawing.h"
#include "tarnock/ProjectFile.h"
#include "tarnock/TGifOptionsForm.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

using platform::ui::Canvas;
using platform::ui::Color;
using platform::ui::FileChoice;
using platform::ui::Image;
using platform::ui::MessageAnswer;

namespace {

// Order matters here: the record, a base class, and the folder exist before the form and outlive
// it. The progress callbacks keep the record's address, so an Editor must stay where it was built.
struct Editor : ProgressRecord {
    TempDir folder;
    TMainForm form{folder.path()};
    Editor()
    {
        form.FormCreate();
        RecordProgress(form.links().Progress);
    }
    // Stores `count` frames, the figure's root a little further right in each.
    void StoreFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The root is read again in each round, since the drag before has moved it. Press and
            // release use the same truncated position, so the pointer travels exactly (7, 2).
            const TFloatPoint root = form.CurrentFrame()[0].Handles.at(0);
            form.EditImageMouseDown(static_cast<int>(root.x), static_cast<int>(root.y));
            form.EditImageMouseMove(static_cast<int>(root.x) + 7, static_cast<int>(root.y) + 2);
            form.EditImageMouseUp(static_cast<int>(root.x) + 7, static_cast<int>(root.y) + 2);
            // Stores the dragged frame; without this click the next round would only move the same
            // frame further.
            form.NextFrameButtonClick();
        }
    }
    Image Rendered(int frame) const
    {
        Image image(form.AnimationWidth(), form.AnimationHeight());
        Canvas canvas(image);
        // Drawn at scale 1 from the project's stored frame; an index past the last one makes at()
        // throw.
        DrawFrameScaled(canvas, form.Project(), form.Project().Frames.at(static_cast<std::size_t>(frame)), 1.0f);
        return image;
    }
};

// Runs Save Animation as GIF through the options form.
bool ExportGif(Editor& e, TGifOptionsForm& options, const std::filesystem::path& chosen)
{
    ScriptedDialogs dialogs;
    bool ok = false;
    // The result stays false when the save ends before the options form is shown. The link refers
    // to this call's locals, so whoever saves again must set it anew first.
    e.form.links().ShowGifOptions = [&](const std::string&) { ok = options.BitBtn1Click(); };
    dialogs.files.push_back(FileChoice{chosen, 2});
    e.form.SaveAnimation1Click();
    return ok;
}

} // namespace

TEST(GifExport, DecodesToExactlyTheRenderedFramesWithEveryOptionCombination)
{
    Editor e;
    e.StoreFrames(3);
    // Three bits give the eight combinations: 5 is binary 101, so Merge and Palette are on and
    // Crop is off.
    for (int combination = 0; combination < 8; ++combination) {
        TGifOptionsForm options(e.form);
        options.Merge = combination & 1;
        options.Crop = combination & 2;
        options.Palette = combination & 4;
        SCOPED_TRACE(combination);
        const auto file = e.folder / ("anim" + std::to_string(combination) + ".gif");
        // A name without an extension is of the filter's kind.
        ASSERT_TRUE(ExportGif(e, options, e.folder / ("anim" + std::to_string(combination))));
        EXPECT_TRUE(e.form.GifFileName().empty());
        const ShownGif gif = Decode(file);
        ASSERT_EQ(gif.frames.size(), 3u);
        EXPECT_EQ(gif.width, TarnockProject::kDefaultWidth);
        EXPECT_EQ(gif.height, TarnockProject::kDefaultHeight);
        // The options may change how the pixels are stored but not what is shown, so the
        // comparison is exact.
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(gif.frames[static_cast<std::size_t>(k)].samePixels(e.Rendered(k))) << "frame " << k;
        EXPECT_EQ(gif.delays, (std::vector<int>{1, 1, 1}));
    }
    EXPECT_EQ(e.shown, 8);
    EXPECT_EQ(e.hidden, 8);
}

TEST(GifExport, MergeNeverMakesTheFileLarger)
{
    Editor e;
    e.StoreFrames(4);
    // Steps of 2 leave the lowest bit to the inner loop, so combination 4 compares files 4 and 5,
    // which differ in Merge alone.
    for (int combination = 0; combination < 8; combination += 2) {
        SCOPED_TRACE(combination);
        std::uintmax_t size[2] = {};
        for (int merge = 0; merge < 2; ++merge) {
            TGifOptionsForm options(e.form);
            options.Merge = merge;
            options.Crop = combination & 2;
            options.Palette = combination & 4;
            const auto file = e.folder / ("merge" + std::to_string(combination + merge) + ".gif");
            ASSERT_TRUE(ExportGif(e, options, file));
            size[merge] = std::filesystem::file_size(file);
            const ShownGif gif = Decode(file);
            ASSERT_EQ(gif.frames.size(), 4u);
            for (int k = 0; k < 4; ++k)
                EXPECT_TRUE(gif.frames[static_cast<std::size_t>(k)].samePixels(e.Rendered(k))) << "frame " << k;
        }
        EXPECT_LE(size[1], size[0]);
    }
}

TEST(GifExport, ProgressDelayAndShrink)
{
    Editor e;
    e.StoreFrames(3);
    TGifOptionsForm options(e.form);
    options.SetDelay(100);
    options.SetShrink(3);
    ASSERT_TRUE(ExportGif(e, options, e.folder / "walk.gif"));
    // Frame k of n sets the bar to k * 100 / n, rounded down: 0, 33 and 66 for three frames. It
    // never reaches 100.
    EXPECT_EQ(e.positions, (std::vector<int>{0, 33, 66}));
    const ShownGif gif = Decode(e.folder / "walk.gif");
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.width, 168);
    EXPECT_EQ(gif.height, 138);
    EXPECT_EQ(gif.delays, (std::vector<int>{100, 100, 100}));
    ExpectShrunkFrames(gif, 168, 138, 3, [&](int k) { return e.Rendered(k); });
}

TEST(GifExport, OptionsStayInTheirRangesAndTheDelayInWhatAGifHolds)
{
    Editor e;
    e.StoreFrames(1);
    TGifOptionsForm options(e.form);
    EXPECT_EQ(options.Delay(), 1);
    EXPECT_EQ(options.Shrink(), 1);
    EXPECT_TRUE(options.Merge && options.Crop && options.Palette);
    const struct {
        int delay, kept;
    } delays[] = {{0, 1}, {-3, 1}, {500, 500}, {1000000, 1000000}, {2000000, 1000000}};
    // Values outside 1 to 1000000 move to the nearer end: -3 becomes 1 and 2000000 becomes
    // 1000000. Shrink is held between 1 and 9 in the same way.
    for (const auto& d : delays) {
        options.SetDelay(d.delay);
        EXPECT_EQ(options.Delay(), d.kept);
    }
    options.SetShrink(0);
    EXPECT_EQ(options.Shrink(), 1);
    options.SetShrink(12);
    EXPECT_EQ(options.Shrink(), 9);
    // Back to full size, or the export below would shrink by 9.
    options.SetShrink(1);

    // The form allows up to 1000000; a GIF holds 65535 hundredths at most.
    options.SetDelay(1000000);
    ASSERT_TRUE(ExportGif(e, options, e.folder / "one.gif"));
    const ShownGif gif = Decode(e.folder / "one.gif");
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.delays, std::vector<int>{65535});
    EXPECT_EQ(e.positions, std::vector<int>{0}); // a single frame leaves the bar at 0
}

TEST(GifExport, TheOverwriteQuestionNamesTheGifFile)
{
    Editor e;
    e.StoreFrames(1);
    TGifOptionsForm options(e.form);
    // Shares its stem with the GIF, so a check on the wrong extension would raise a question here.
    TempDir::writeFile(e.folder / "walk.tnk", "project");
    // Only the project exists: no question, the GIF is written beside it.
    ASSERT_TRUE(ExportGif(e, options, e.folder / "walk.gif"));
    ASSERT_TRUE(std::filesystem::exists(e.folder / "walk.gif"));
    EXPECT_EQ(TempDir::readFile(e.folder / "walk.tnk"), "project");

    // The GIF exists: the question names it; No writes nothing.
    TempDir::writeFile(e.folder / "walk.gif", "old");
    {
        ScriptedDialogs dialogs;
        int asked = 0;
        // Counts how often the options form would open; answering No has to end the save before
        // that.
        e.form.links().ShowGifOptions = [&](const std::string&) { ++asked; };
        dialogs.files.push_back(FileChoice{e.folder / "walk.gif", 2});
        dialogs.answers.push_back(MessageAnswer::No);
        e.form.SaveAnimation1Click();
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{TMainForm::AskReplaceFile(e.folder / "walk.gif")});
        EXPECT_NE(dialogs.texts()[0].find("walk.gif"), std::string::npos);
    }
    EXPECT_EQ(TempDir::readFile(e.folder / "walk.gif"), "old");
}

TEST(SaveAnimation, TheTypedExtensionPicksTheKindOverTheFilter)
{
    Editor e;
    e.StoreFrames(1);
    ExpectTheTypedExtensionPicksTheKind(e.form, [](const std::filesystem::path& file) {
        return LoadProject(file).Frames.size() == 1;
    });
}

TEST(GifExport, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    Editor e;
    e.StoreFrames(2);
    TGifOptionsForm options(e.form);
    ScriptedDialogs dialogs;
    // The dialogs stay in the test, unlike in ExportGif, so that the error message can be read
    // afterwards.
    e.form.links().ShowGifOptions = [&](const std::string&) { EXPECT_FALSE(options.BitBtn1Click()); };
    // This folder is never created, so the file can't be opened for writing; a check below shows
    // that the export doesn't create it either.
    const auto folder = e.folder / "gone";
    dialogs.files.push_back(FileChoice{folder / "walk.gif", 2});
    e.form.SaveAnimation1Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, platform::ui::MessageIcon::Error);
    EXPECT_NE(dialogs.messages[0].text.find("walk.gif"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(e.shown, 1);
    // The progress form is hidden on the failing path too.
    EXPECT_EQ(e.hidden, 1);
}

TEST(BitmapExport, NumberedFilesWithHeadersAndPixelsOfTheRenderedFrames)
{
    const struct {
        int frames;
        std::vector<std::string> first, last;
    } cases[] = {{12, {"walk00.bmp"}, {"walk11.bmp"}}, {10, {"walk0.bmp"}, {"walk9.bmp"}}, {1, {"walk0.bmp"}, {"walk0.bmp"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        Editor e;
        e.StoreFrames(c.frames);
        // An old file of one of the names is replaced without a question.
        TempDir::writeFile(e.folder / c.last[0], "old");
        ScriptedDialogs dialogs;
        dialogs.files.push_back(FileChoice{e.folder / "walk.bmp", 3});
        e.form.SaveAnimation1Click();
        EXPECT_TRUE(dialogs.messages.empty());
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(e.folder.path()))
            files += entry.path().extension() == ".bmp";
        EXPECT_EQ(files, c.frames);
        // The highest number is one less than the count, so ten frames end at 9 and need one
        // digit, while twelve end at 11 and need two.
        const int digits = c.frames > 10 ? 2 : 1;
        for (int n = 0; n < c.frames; ++n) {
            std::string number = std::to_string(n);
            // Pads with leading zeros: frame 3 of 12 becomes "03".
            number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
            const auto file = e.folder / ("walk" + number + ".bmp");
            ASSERT_NO_FATAL_FAILURE(ExpectBmpFile(file, TarnockProject::kDefaultWidth,
                                                  TarnockProject::kDefaultHeight, e.Rendered(n)));
        }
        std::vector<int> expected;
        for (int n = 0; n < c.frames; ++n)
            expected.push_back(n * 100 / c.frames);
        EXPECT_EQ(e.positions, expected);
        EXPECT_EQ(e.hidden, 1);
    }
}

TEST(BitmapExport, AFileThatCannotBeWrittenStopsTheExportWithAnError)
{
    Editor e;
    e.StoreFrames(3);
    ScriptedDialogs dialogs;
    // Takes the path without number or extension; with three frames the first file is walk0.bmp,
    // and its failure ends the export.
    EXPECT_FALSE(e.form.SaveAnimationAsBitmaps((e.folder / "gone" / "walk").string()));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("walk0.bmp"), std::string::npos);
    EXPECT_EQ(e.shown, 1);
    EXPECT_EQ(e.hidden, 1);
    // A finished bitmap export reports 0 for its first frame, so the bar is moved after a file is
    // written, not before.
    EXPECT_TRUE(e.positions.empty());
}
