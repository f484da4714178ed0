/*
 * Drives the main form's commands for saving, opening, backgrounds, options, thumbnails and window
 * links without a real window. ScriptedDialogs hands out the file choices and answers queued in it
 * and records the requests and messages, so replies must be queued before the handler is called.
 * Several tests start from ThreeFrameAnimation, whose form works in a temporary folder. Results
 * are compared with what the project functions build directly, so the command and the function
 * beneath it have to agree.
 */
#include "tarnock/lite/LiteProject.h"
#include "tarnock/lite/StickmanDrawing.h"
#include "tarnock/lite/TMainForm.h"
#include "tarnock/TOptionsForm.h"
#include "tarnock/tests/MainFormSupport.h"
#include "platform/os/SuiteFolders.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace tarnocklite;
using platform::ui::Color;
using platform::ui::FileChoice;
using platform::ui::Image;
using platform::ui::MessageAnswer;

namespace {

const Color kWhite = Color::white();
const Color kRed{255, 0, 0};

// A program folder with three stored frames: one stickman dragged aside,
// two stickmen, and one with none.
struct ThreeFrameAnimation {
    // The folder must be declared before the form: members are built in declaration order and the
    // form's initializer reads folder.path(). Destruction runs the other way, so the folder
    // outlives the form.
    TempDir folder;
    tarnocklite::TMainForm form{folder.path()};
    ThreeFrameAnimation()
    {
        // The press takes the default stickman by its body middle, and the move shifts it by (-53,
        // -51).
        form.ImageMouseDown({253, 151});
        form.ImageMouseMove({200, 100});
        form.ImageMouseUp();
        form.NextFrameButtonClick();
        form.AddFigureButtonClick();
        form.ScrollBar1Change(20);
        form.NextFrameButtonClick();
        // Storing a frame leaves its stickmen in the current one, so both have to be deleted
        // before the empty third frame is stored.
        form.DeleteButtonClick();
        form.DeleteButtonClick();
        form.NextFrameButtonClick();
    }
};

void WriteBmp(const std::filesystem::path& file, int width, int height, Color colour)
{
    Image picture(width, height);
    picture.fill(colour);
    picture.saveBmpFile(file);
}

} // namespace

TEST(LiteProjectCommands, OpenStartsInTheAnimationsFolderTheDataFolderShips)
{
    const std::filesystem::path data = platform::os::SuiteFolders::find().data;
    tarnocklite::TMainForm form(data);
    ScriptedDialogs dialogs;
    // A nullopt reply is a cancelled dialog: the command ends there, and only the request it made
    // is left to look at.
    dialogs.files = {std::nullopt};
    form.Open1Click();
    ASSERT_EQ(dialogs.fileRequests.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].folder, data / "animations");
    EXPECT_TRUE(std::filesystem::is_directory(dialogs.fileRequests[0].folder));
}

TEST(LiteProjectCommands, SaveWritesTheChosenFileAndOpenReadsItBackWithoutAnyQuestion)
{
    ThreeFrameAnimation a;
    const auto file = a.folder / "walk.tnk";
    {
        // The scope ends this script before the one for opening is made, so index 0 below is the
        // open request and not the save.
        ScriptedDialogs dialogs;
        dialogs.files.push_back(FileChoice{file, 1});
        a.form.SaveAnimation1Click();
        ASSERT_EQ(dialogs.fileRequests.size(), 1u);
        EXPECT_TRUE(dialogs.fileRequests[0].save);
        EXPECT_EQ(dialogs.fileRequests[0].filter, tarnocklite::TMainForm::kSaveFilter);
        EXPECT_EQ(dialogs.fileRequests[0].defaultExtension, "tnk");
        EXPECT_TRUE(dialogs.messages.empty());
    }
    // The file must hold exactly the bytes that BuildLiteProject gives for the same project, with
    // nothing added by the command.
    EXPECT_EQ(TempDir::readFile(file), BuildLiteProject(a.form.Project()));

    tarnocklite::TMainForm other(a.folder.path());
    // The extra stickman is an unsaved change, so a question about losing it would show up in
    // dialogs.messages.
    other.AddFigureButtonClick();
    ScriptedDialogs dialogs;
    dialogs.files.push_back(FileChoice{file, 1});
    other.Open1Click();
    EXPECT_TRUE(dialogs.messages.empty()); // nothing asked about the unsaved stickmen
    EXPECT_EQ(dialogs.fileRequests.at(0).filter, "Tarnock File (*.tnk)|*.tnk");
    EXPECT_EQ(dialogs.fileRequests.at(0).folder, a.folder.path() / "animations");
    // This has to be an ASSERT: Frames[2] and Frames.back() below would be out of range if frames
    // were missing.
    ASSERT_EQ(other.Project().Frames, a.form.Project().Frames);
    EXPECT_EQ(other.Project().Frames[2].Count, 0);

    // The current frame is a copy of the last, which has no stickmen.
    EXPECT_EQ(other.Current(), other.Project().Frames.back());
    EXPECT_FALSE(other.FigureControlsEnabled());
    // -1 means that no stored frame is being revisited.
    EXPECT_EQ(other.EditedFrame(), -1);
    EXPECT_FALSE(other.GhostPlain());
    // Background and size may change only while no frame is stored, and opening has just brought
    // in three.
    EXPECT_FALSE(other.BackgroundCommandsEnabled());
    EXPECT_FALSE(other.SizeBoxesEnabled());
    ASSERT_EQ(other.FrameImages().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(other.FrameImages()[i].samePixels(a.form.FrameImages()[i])) << i;
}

// Saving onto an existing project asks first, as tarnock does: No leaves the
// file as it was, Yes replaces it.
TEST(LiteProjectCommands, SavingOverAnExistingProjectAsksFirst)
{
    ThreeFrameAnimation a;
    const auto file = a.folder / "walk.tnk";
    // It only has to differ from the fixture's project, so that the bytes on disk tell which of
    // the two was kept.
    const LiteProject earlier(true);
    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
        // The earlier project is written again in each round, so both answers start from the same
        // file. This call goes past the form and comes before the script exists, so it adds no
        // message to the count.
        SaveLiteProject(earlier, file);
        ScriptedDialogs dialogs;
        dialogs.files.push_back(FileChoice{file, 1});
        dialogs.answers.push_back(answer);
        a.form.SaveAnimation1Click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, tarnocklite::TMainForm::AskReplaceFile(file));
        EXPECT_EQ(dialogs.messages[0].icon, platform::ui::MessageIcon::Warning);
        EXPECT_EQ(dialogs.messages[0].buttons, platform::ui::MessageButtons::YesNo);
        EXPECT_EQ(TempDir::readFile(file),
                  BuildLiteProject(answer == MessageAnswer::Yes ? a.form.Project() : earlier));
    }
}

TEST(LiteProjectCommands, OpeningALoadedProjectWithStickmenSelectsTheFirstAndShowsItsSize)
{
    ThreeFrameAnimation a;
    a.form.FrameClick(1);
    a.form.NextFrameButtonClick();
    // Deleting with no stickman present must be harmless and leave the form ready for the add that
    // follows.
    a.form.DeleteButtonClick(); // nothing to delete in the empty last frame
    a.form.AddFigureButtonClick();
    a.form.ScrollBar1Change(70);
    a.form.NextFrameButtonClick(); // frame 3: one stickman of size 70
    SaveLiteProject(a.form.Project(), a.folder / "four.tnk");

    tarnocklite::TMainForm other;
    ASSERT_TRUE(other.LoadProject(a.folder / "four.tnk"));
    // The current frame copies the last stored one, so its single stickman in slot 0 is selected
    // and the size bar shows that stickman's 70 instead of the default 50.
    EXPECT_EQ(other.Selected(), 0);
    EXPECT_EQ(other.SizeBarPosition(), 70);
    EXPECT_TRUE(other.FigureControlsEnabled());
    // The request to scroll is handed out once: the first call returns it and clears it, so the
    // second finds nothing.
    EXPECT_TRUE(other.TakeScrollTimelineToEnd());
    EXPECT_FALSE(other.TakeScrollTimelineToEnd());
}

TEST(LiteProjectCommands, SaveWithNoStoredFrameDoesNothing)
{
    ScriptedDialogs dialogs; // a dialog or a message would fail the test
    tarnocklite::TMainForm form;
    // A new form already has a stickman in its current frame, but only stored frames count for
    // saving.
    form.SaveAnimation1Click();
    EXPECT_TRUE(dialogs.fileRequests.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(LiteProjectCommands, AFileThatCannotBeReadIsReportedAndTheProjectStays)
{
    ThreeFrameAnimation a;
    // Plain auto makes copies here, so the comparisons after each failed load are against the old
    // state and not against the form itself.
    const auto before = a.form.Project().Frames;
    const auto current = a.form.Current();
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The explicit lengths keep the zero bytes. Built as a plain C string, the second piece would
    // stop after \xFA\x01 and the third after \x01. The last byte, 0x0B, is the eleven of the
    // name.
    std::string elevenStickmen = std::string(1, '\0') + std::string("\xFA\x01\0\0\x6A\x01\0\0", 8) +
                                 std::string("\x01\0\0\0", 4) + std::string(1, '\x0B');
    // The three cases fail at different depths: no data at all, a stickman count that is too high,
    // and a valid beginning that breaks off after 300 bytes.
    const Case cases[] = {
        {"empty.tnk", ""},
        {"eleven.tnk", elevenStickmen},
        {"truncated.tnk", BuildLiteProject(a.form.Project()).substr(0, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::writeFile(a.folder / c.name, c.bytes);
        ScriptedDialogs dialogs;
        dialogs.files.push_back(FileChoice{a.folder / c.name, 1});
        a.form.Open1Click();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].icon, platform::ui::MessageIcon::Error);
        // The message must name the file as well as give the shared reason text.
        EXPECT_NE(dialogs.messages[0].text.find(c.name), std::string::npos) << dialogs.messages[0].text;
        EXPECT_NE(dialogs.messages[0].text.find(kLiteProjectNotReadable), std::string::npos);
        // Frames, current frame and thumbnails must stay as they were together, so a load may
        // replace them only once the whole file has been read.
        EXPECT_EQ(a.form.Project().Frames, before);
        EXPECT_EQ(a.form.Current(), current);
        EXPECT_EQ(a.form.FrameImages().size(), before.size());
    }
    ScriptedDialogs dialogs;
    // LoadProject reports the failure itself, so a caller that comes without a file dialog gets
    // the message too, along with the false result.
    EXPECT_FALSE(a.form.LoadProject(a.folder / "missing.tnk"));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(a.form.Project().Frames, before);
}

TEST(LiteProjectCommands, LoadBackgroundSizesTheAnimationAndCentresTheStickmen)
{
    TempDir folder;
    WriteBmp(folder / "red.bmp", 320, 240, kRed);
    tarnocklite::TMainForm form;
    // The stickman is first dragged off, its hip going from (253, 181) to (100, 130), so that the
    // centring below is a visible change.
    form.ImageMouseDown({253, 151});
    form.ImageMouseMove({100, 100});
    form.ImageMouseUp();
    form.AddFigureButtonClick();
    {
        ScriptedDialogs dialogs;
        dialogs.files.push_back(FileChoice{folder / "red.bmp", 1});
        form.LoadBackground1Click();
        EXPECT_EQ(dialogs.fileRequests.at(0).filter, "Bitmaps (*.bmp)|*.bmp");
        EXPECT_TRUE(dialogs.messages.empty());
    }
    EXPECT_EQ(form.AnimationWidth(), 320);
    EXPECT_EQ(form.AnimationHeight(), 240);
    EXPECT_TRUE(form.Project().Back.Present);
    // The start of the body segment is the hip, and the centre of 320 x 240 is (160, 120). Both
    // stickmen land on the same point, wherever they stood before.
    EXPECT_EQ(form.Current().Stickmen[0].Starts[kBodySegment], (TPoint{160, 120}));
    EXPECT_EQ(form.Current().Stickmen[1].Starts[kBodySegment], (TPoint{160, 120}));
    EXPECT_TRUE(form.GhostPlain());
    const Image& shown = form.EditImage();
    EXPECT_EQ(shown.width(), 320);
    // The corner is well away from the centred stickmen, so the bare background shows there.
    EXPECT_EQ(shown.pixel(2, 2), kRed);

    // The background goes into the project file and comes back.
    form.NextFrameButtonClick();
    SaveLiteProject(form.Project(), folder / "red.tnk");
    EXPECT_TRUE(LoadLiteProject(folder / "red.tnk").Back.Bitmap.samePixels(form.Project().Back.Bitmap));

    // Once a frame is stored the command is off: no dialog.
    ScriptedDialogs dialogs;
    form.LoadBackground1Click();
    EXPECT_TRUE(dialogs.fileRequests.empty());
}

TEST(LiteProjectCommands, ABackgroundThatCannotBeReadChangesNothing)
{
    TempDir folder;
    // The text begins with BM, the signature of a bitmap file, so a check of the first two bytes
    // alone would let it through.
    TempDir::writeFile(folder / "bad.bmp", "BM not a picture");
    tarnocklite::TMainForm form;
    ScriptedDialogs dialogs;
    dialogs.files.push_back(FileChoice{folder / "bad.bmp", 1});
    form.LoadBackground1Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("bad.bmp"), std::string::npos);
    EXPECT_EQ(form.AnimationWidth(), 506);
    EXPECT_FALSE(form.Project().Back.Present);
    // This is the untouched default, the centre of 506 x 362.
    EXPECT_EQ(form.Current().Stickmen[0].Starts[kBodySegment], (TPoint{253, 181}));
}

TEST(LiteProjectCommands, OptionsResizeTheBackgroundAndCentreTheStickmenWithoutAQuestion)
{
    TempDir folder;
    WriteBmp(folder / "red.bmp", 300, 200, kRed);
    tarnocklite::TMainForm form;
    ScriptedDialogs dialogs; // no question may come
    dialogs.files.push_back(FileChoice{folder / "red.bmp", 1});
    form.LoadBackground1Click();
    TOptionsForm options(form);
    bool shown = false;
    // Options1Click only calls this link, so the test connects the two forms here. Both locals are
    // captured by reference and must live as long as the link is used.
    form.links().ShowOptions = [&] {
        shown = true;
        options.Show();
    };
    form.Options1Click();
    EXPECT_TRUE(shown);
    // FormActivate copies the animation's present size into the boxes. No window system calls it
    // here, so it follows each Show by hand.
    options.FormActivate();
    EXPECT_EQ(options.WidthValue(), 300);
    EXPECT_EQ(options.HeightValue(), 200);
    EXPECT_TRUE(options.BoxesEnabled());

    // Centred in 300 x 200, the hip is at (150, 100) and the body middle 30 above it.
    form.ImageMouseDown({150, 70}); // body middle
    form.ImageMouseMove({40, 60});
    form.ImageMouseUp();
    options.OKButtonClick(); // unchanged: the stickman stays where it was put
    EXPECT_FALSE(options.Visible());
    // The drag moved everything by (-110, -10), so the hip went from (150, 100) to (40, 90). An OK
    // that centred without a size change would have put it back.
    EXPECT_EQ(form.Current().Stickmen[0].Starts[kBodySegment], (TPoint{40, 90}));

    options.Show();
    options.FormActivate();
    options.WidthEditChange(400);
    options.HeightEditChange(250);
    options.OKButtonClick();
    EXPECT_EQ(form.AnimationWidth(), 400);
    EXPECT_EQ(form.AnimationHeight(), 250);
    const Image& back = form.Project().Back.Bitmap;
    // The old bitmap keeps its scale and its place at the top left: (299, 199) is its last pixel,
    // and the columns from 300 and rows from 200 are new and white.
    EXPECT_EQ(back.pixel(299, 199), kRed);
    EXPECT_EQ(back.pixel(300, 10), kWhite);
    EXPECT_EQ(back.pixel(10, 200), kWhite);
    // A changed size centres the stickman again, at 400 / 2 and 250 / 2.
    EXPECT_EQ(form.Current().Stickmen[0].Starts[kBodySegment], (TPoint{200, 125}));
    EXPECT_TRUE(form.GhostPlain());

    // With a frame stored the boxes are off and OK changes nothing.
    form.NextFrameButtonClick();
    options.Show();
    options.FormActivate();
    EXPECT_FALSE(options.BoxesEnabled());
    // The handler is called although the box is off, so OK itself has to ignore the typed 100.
    options.WidthEditChange(100);
    options.OKButtonClick();
    EXPECT_FALSE(options.Visible());
    EXPECT_EQ(form.AnimationWidth(), 400);

    // Deleting the only stored frame turns them on again.
    form.Delete1Click(0);
    EXPECT_TRUE(form.SizeBoxesEnabled());
    options.CancelButtonClick();
    EXPECT_FALSE(options.Visible());
}

TEST(LiteProjectCommands, ThumbnailsFollowTheFrameList)
{
    ThreeFrameAnimation a;
    tarnocklite::TMainForm& f = a.form;
    ASSERT_EQ(f.FrameImages().size(), 3u);
    // With integer division the width is 55 * 506 / 362 = 76, so the second thumbnail starts at 3
    // + 76 + 3 = 82 and the bevel around it at 80.
    const tarnocklite::TMainForm::Rect r0 = f.ThumbnailRect(0);
    // 55 high, as wide as the animation's proportions give, 3 apart.
    EXPECT_EQ(r0, (tarnocklite::TMainForm::Rect{3, 3, 55 * 506 / 362, 55}));
    EXPECT_EQ(f.ThumbnailRect(1).left, 3 + r0.width + 3);
    for (std::size_t i = 0; i < 3; ++i) {
        const Image expected = MakeThumbnail(f.Project(), f.Project().Frames[i], r0.width, r0.height);
        EXPECT_TRUE(f.FrameImages()[i].samePixels(expected)) << i;
    }
    EXPECT_FALSE(f.BevelVisible());

    // The revision is compared only for a change, so one command may raise it more than once.
    int revision = f.TimelineRevision();
    f.FrameClick(1);
    EXPECT_TRUE(f.BevelVisible());
    EXPECT_EQ(f.BevelRect().left, f.ThumbnailRect(1).left - 2);
    // Centring alters the revisited frame, so its old thumbnail would be out of date once the
    // frame is stored again.
    f.CenterButtonClick();
    f.NextFrameButtonClick(); // the revisited frame's thumbnail is drawn again
    EXPECT_NE(f.TimelineRevision(), revision);
    EXPECT_TRUE(f.FrameImages()[1].samePixels(
        MakeThumbnail(f.Project(), f.Project().Frames[1], r0.width, r0.height)));

    revision = f.TimelineRevision();
    f.Insert1Click(0); // the new first thumbnail shows the re-placed current frame
    ASSERT_EQ(f.FrameImages().size(), 4u);
    EXPECT_NE(f.TimelineRevision(), revision);
    EXPECT_TRUE(f.FrameImages()[0].samePixels(MakeThumbnail(f.Project(), f.Current(), r0.width, r0.height)));
    // The former first frame is now at index 1. The difference shows that the insert did not
    // simply repeat its neighbour's picture.
    EXPECT_FALSE(f.FrameImages()[0].samePixels(f.FrameImages()[1]));

    f.Delete1Click(0);
    EXPECT_EQ(f.FrameImages().size(), 3u);
    f.New1Click();
    EXPECT_TRUE(f.FrameImages().empty());
}

TEST(LiteProjectCommands, ExitAndAboutGoToTheirWindows)
{
    tarnocklite::TMainForm form;
    int closed = 0, about = 0;
    // Close is not set yet, so the form has to check the link before calling it. The final count
    // of 1 confirms that this click reached nothing.
    form.Exit1Click(); // without a window nothing happens
    form.links().Close = [&] { ++closed; };
    form.links().ShowAbout = [&] { ++about; };
    form.Exit1Click();
    form.About1Click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(about, 1);
}
