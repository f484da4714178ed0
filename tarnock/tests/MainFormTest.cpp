#include "tarnock/tests/MainFormSupport.h"

#include "tests/support/TempDir.h"
#include "tarnock/FigureTypeFile.h"
#include "tarnock/FrameDrawing.h"
#include "tarnock/Geometry.h"
#include "tarnock/ProjectFile.h"
#include "tarnock/TarnockFileError.h"
#include "tarnock/TOptionsForm.h"
#include "tarnock/tests/Fixture.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sys/stat.h>

using platform::ui::Color;
using platform::ui::FileChoice;
using platform::ui::Image;
using platform::ui::MessageAnswer;

namespace {

const Color kBackgroundWhite = Color::white();

struct Editor {
    TempDir folder;
    TMainForm form{folder.path()};
    Editor() { form.FormCreate(); }
};

TFloatPoint Handle(const TMainForm& f, int figure, int handle)
{
    return f.CurrentFrame()[figure].Handles.at(static_cast<std::size_t>(handle));
}

void Drag(TMainForm& f, TFloatPoint from, int toX, int toY)
{
    f.EditImageMouseDown(RoundToInt(from.x), RoundToInt(from.y));
    f.EditImageMouseMove(toX, toY);
    f.EditImageMouseUp(toX, toY);
}

float Distance(TFloatPoint a, TFloatPoint b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Same figures, poses and roots; other handles within float noise, since
// they are placed again from the root when a file is read.
void ExpectSameFrames(const std::vector<TFigures>& a, const std::vector<TFigures>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].Count(), b[i].Count()) << "frame " << i;
        for (int j = 0; j < a[i].Count(); ++j) {
            const TFigure& x = a[i][j];
            const TFigure& y = b[i][j];
            EXPECT_EQ(x.FigureType, y.FigureType);
            EXPECT_EQ(x.Scale, y.Scale);
            EXPECT_EQ(x.Colour, y.Colour);
            EXPECT_EQ(x.Angles, y.Angles);
            ASSERT_EQ(x.Handles.size(), y.Handles.size());
            for (std::size_t h = 0; h < x.Handles.size(); ++h)
                EXPECT_LT(Distance(x.Handles[h], y.Handles[h]), 1e-3f) << "frame " << i << " figure " << j;
        }
    }
}

Image Render(const TMainForm& f)
{
    Image expected(f.AnimationWidth(), f.AnimationHeight());
    DrawFigures(expected, f.Ghost(), f.Project(), f.CurrentFrame(), f.SelectedFigure());
    return expected;
}

TEST(MainForm, StartsWithOneBlackStickmanInTheMiddle)
{
    Editor e;
    const TMainForm& f = e.form;
    EXPECT_EQ(f.AnimationWidth(), 506);
    EXPECT_EQ(f.AnimationHeight(), 415);
    ASSERT_EQ(f.CurrentFrame().Count(), 1);
    EXPECT_EQ(f.CurrentFrame()[0].FigureType, 1);
    EXPECT_EQ(f.CurrentFrame()[0].Colour, 0);
    EXPECT_EQ(Handle(f, 0, 0), (TFloatPoint{253, 207}));
    EXPECT_EQ(f.SelectedFigure(), 0);
    EXPECT_EQ(f.EditedFrame(), -1);
    EXPECT_EQ(f.FrameCount(), 0);
    EXPECT_TRUE(f.Saved());
    EXPECT_TRUE(f.FigureControlsEnabled());
    EXPECT_TRUE(f.EditingEnabled());
    EXPECT_FALSE(f.ClearBackgroundEnabled());
    EXPECT_FALSE(f.BevelVisible());
    EXPECT_EQ(f.ScaleEditValue(), 100);
    EXPECT_EQ(f.FigureTypeNames(), std::vector<std::string>{"Stickman"});
    EXPECT_EQ(f.FigureTypeItem(), 0);
    EXPECT_EQ(f.TimerInterval(), 50);
    EXPECT_TRUE(f.Repeat());
    EXPECT_TRUE(f.Ghost().samePixels([&] {
        Image white(506, 415);
        white.fill(kBackgroundWhite);
        return white;
    }()));
    EXPECT_EQ(f.EditImage().pixel(0, 0), kBackgroundWhite);
    EXPECT_EQ(f.EditImage().pixel(253, 207), Color::fromBgr(kRootOrange));
    EXPECT_TRUE(f.EditImage().samePixels(Render(f)));
}

TEST(MainForm, MouseMovesRootsAndTurnsSegmentsKeepingLengths)
{
    Editor e;
    TMainForm& f = e.form;
    const TFigure before = f.CurrentFrame()[0];
    Drag(f, Handle(f, 0, 0), 263, 187);
    for (std::size_t h = 0; h < before.Handles.size(); ++h) {
        EXPECT_NEAR(f.CurrentFrame()[0].Handles[h].x, before.Handles[h].x + 10, 1e-3);
        EXPECT_NEAR(f.CurrentFrame()[0].Handles[h].y, before.Handles[h].y - 20, 1e-3);
    }
    EXPECT_EQ(f.MouseHold(), TMainForm::Hold::Nothing);

    // Segment 2 is the upper left arm (handle 1 to 3); segment 4 hangs from it.
    const TFigure moved = f.CurrentFrame()[0];
    const TFloatPoint shoulder = moved.Handles[1];
    f.EditImageMouseDown(RoundToInt(moved.Handles[3].x), RoundToInt(moved.Handles[3].y));
    EXPECT_EQ(f.MouseHold(), TMainForm::Hold::Segment);
    EXPECT_EQ(f.HeldSegment(), 2);
    f.EditImageMouseMove(RoundToInt(shoulder.x), RoundToInt(shoulder.y) - 100);
    const TFigure turned = f.CurrentFrame()[0];
    EXPECT_NEAR(turned.Angles[2], 3 * std::numbers::pi / 2, 1e-6);
    EXPECT_NEAR(Distance(turned.Handles[1], turned.Handles[3]), 40.0f, 1e-3);
    EXPECT_NEAR(Distance(turned.Handles[3], turned.Handles[5]), 40.0f, 1e-3);
    // The forearm turned with it: its angle relative to the arm is kept.
    EXPECT_NEAR(turned.Angles[4] - turned.Angles[2], moved.Angles[4] - moved.Angles[2], 1e-6);
    EXPECT_EQ(turned.Handles[0], moved.Handles[0]);
    EXPECT_EQ(turned.Handles[4], moved.Handles[4]);
    f.EditImageMouseUp(0, 0);

    // A click on nothing holds nothing, and moving then changes nothing.
    f.EditImageMouseDown(2, 2);
    EXPECT_EQ(f.MouseHold(), TMainForm::Hold::Nothing);
    f.EditImageMouseMove(50, 50);
    EXPECT_EQ(f.CurrentFrame()[0], turned);
    EXPECT_TRUE(f.EditImage().samePixels(Render(f)));
}

TEST(MainForm, OverlappingHandlesGrabTheTopmostFigureAndTheWheelWraps)
{
    Editor e;
    TMainForm& f = e.form;
    f.AddFigureButtonClick();
    f.AddFigureButtonClick();
    ASSERT_EQ(f.CurrentFrame().Count(), 3);
    EXPECT_EQ(f.SelectedFigure(), 2);
    // Wheel up goes to the next figure, the last wrapping to the first.
    f.FormMouseWheel(120);
    EXPECT_EQ(f.SelectedFigure(), 0);
    f.FormMouseWheel(-120);
    EXPECT_EQ(f.SelectedFigure(), 2);
    f.FormMouseWheel(-120);
    EXPECT_EQ(f.SelectedFigure(), 1);
    // All three lie on top of each other: a click takes the last one.
    f.EditImageMouseDown(253, 207);
    EXPECT_EQ(f.SelectedFigure(), 2);
    EXPECT_EQ(f.MouseHold(), TMainForm::Hold::Root);
    f.EditImageMouseUp(253, 207);

    // With one figure the wheel does nothing.
    f.DeleteButtonClick();
    f.DeleteButtonClick();
    f.FormMouseWheel(120);
    EXPECT_EQ(f.SelectedFigure(), 0);
}

TEST(MainForm, FigureCommands)
{
    Editor e;
    TMainForm& f = e.form;
    ScriptedDialogs dialogs;
    f.AddFigureButtonClick(); // figure 1
    f.CenterButtonClick();
    Drag(f, Handle(f, 1, 0), 100, 100);
    ASSERT_EQ(Handle(f, 1, 0), (TFloatPoint{100, 100}));

    // Back moves the selected figure to the start, Front to the end.
    f.BackButtonClick();
    EXPECT_EQ(f.SelectedFigure(), 0);
    EXPECT_EQ(Handle(f, 0, 0), (TFloatPoint{100, 100}));
    f.BackButtonClick(); // already first
    EXPECT_EQ(Handle(f, 0, 0), (TFloatPoint{100, 100}));
    f.FrontButtonClick();
    EXPECT_EQ(f.SelectedFigure(), 1);
    EXPECT_EQ(Handle(f, 1, 0), (TFloatPoint{100, 100}));

    // Center puts the root in the middle of the drawing area.
    f.CenterButtonClick();
    EXPECT_EQ(Handle(f, 1, 0), (TFloatPoint{253, 207}));

    // Colour: OK takes the colour, Cancel keeps it.
    dialogs.colours.push_back(Color{10, 20, 30});
    f.ColourButtonClick();
    EXPECT_EQ(f.CurrentFrame()[1].Colour, static_cast<std::int32_t>(Color{10, 20, 30}.toBgr()));
    EXPECT_EQ(f.ColourDialogColour(), (Color{10, 20, 30}));
    dialogs.colours.push_back(std::nullopt);
    f.ColourButtonClick();
    EXPECT_EQ(f.CurrentFrame()[1].Colour, static_cast<std::int32_t>(Color{10, 20, 30}.toBgr()));

    // The scale box: 50000 is a scale of 500; 0 collapses onto the root; an
    // empty box changes nothing.
    f.ScaleEditChange(50000);
    EXPECT_EQ(f.CurrentFrame()[1].Scale, 500.0f);
    f.FormMouseWheel(120);
    f.FormMouseWheel(120);
    EXPECT_EQ(f.ScaleEditValue(), 50000);
    f.ScaleEditChange(0);
    for (const TFloatPoint& h : f.CurrentFrame()[1].Handles)
        EXPECT_EQ(h, (TFloatPoint{253, 207}));
    f.ScaleEditChange(std::nullopt);
    EXPECT_EQ(f.CurrentFrame()[1].Scale, 0.0f);
    f.ScaleEditChange(100);

    // Flip mirrors about the root, whatever range the angles lie in.
    TMainForm g(e.folder.path());
    g.FormCreate();
    f.FlipButtonClick();
    const TFigure flipped = f.CurrentFrame()[1];
    EXPECT_NEAR(Handle(f, 1, 3).x - 253, -(Handle(g, 0, 3).x - 253), 1e-3);
    f.FlipButtonClick();
    for (std::size_t h = 0; h < flipped.Handles.size(); ++h)
        EXPECT_LT(Distance(f.CurrentFrame()[1].Handles[h], g.CurrentFrame()[0].Handles[h]), 1e-3f);

    // Delete: the later ones move down; deleting the last selects the new
    // last; with none left the commands are disabled and do nothing.
    f.DeleteButtonClick();
    EXPECT_EQ(f.CurrentFrame().Count(), 1);
    EXPECT_EQ(f.SelectedFigure(), 0);
    EXPECT_TRUE(f.FigureControlsEnabled());
    f.DeleteButtonClick();
    EXPECT_EQ(f.CurrentFrame().Count(), 0);
    EXPECT_FALSE(f.FigureControlsEnabled());
    f.FlipButtonClick();
    f.CenterButtonClick();
    f.FormMouseWheel(1);
    f.EditImageMouseDown(253, 207);
    EXPECT_EQ(f.CurrentFrame().Count(), 0);
    // Adding the first figure enables them again.
    f.AddFigureButtonClick();
    EXPECT_TRUE(f.FigureControlsEnabled());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(MainForm, AddFigureStopsAt255AndNeverUsesTheBuilderEntry)
{
    Editor e;
    TMainForm& f = e.form;
    for (int i = 0; i < 300; ++i)
        f.AddFigureButtonClick();
    EXPECT_EQ(f.CurrentFrame().Count(), 255);

    Editor g;
    g.form.FigureTypeListChange(-1); // no valid item: the selection stays
    g.form.FigureTypeListChange(5);
    EXPECT_EQ(g.form.FigureTypeItem(), 0);
    g.form.AddFigureButtonClick();
    EXPECT_EQ(g.form.CurrentFrame()[1].FigureType, 1);
}

TEST(MainForm, NextFrameStoresAndEditingRevisitsFrames)
{
    Editor e;
    TMainForm& f = e.form;
    // Three frames, the stickman moved 10 pixels right each time.
    for (int i = 0; i < 3; ++i) {
        Drag(f, Handle(f, 0, 0), 253 + 10 * (i + 1), 207);
        f.NextFrameButtonClick();
    }
    ASSERT_EQ(f.FrameCount(), 3);
    EXPECT_FALSE(f.Saved());
    EXPECT_TRUE(f.TakeScrollTimelineToEnd());
    EXPECT_FALSE(f.TakeScrollTimelineToEnd());
    ASSERT_EQ(f.FrameImages().size(), 3u);
    // Thumbnails: 55 high, 55 × 506 div 415 = 67 wide, 3 apart.
    EXPECT_EQ(f.ThumbnailRect(0), (TMainForm::Rect{3, 3, 67, 55}));
    EXPECT_EQ(f.ThumbnailRect(2), (TMainForm::Rect{143, 3, 67, 55}));
    EXPECT_EQ(f.FrameImages()[1].width(), 67);
    EXPECT_TRUE(f.FrameImages()[2].samePixels(MakeThumbnail(f.Project(), f.Project().Frames[2], 67, 55)));
    EXPECT_EQ(f.Project().Frames[1][0].Handles[0], (TFloatPoint{273, 207}));
    // The ghost shows the last stored frame in silver.
    EXPECT_EQ(f.Ghost().pixel(283, 207), Color::fromBgr(kGhostSilver));
    // The current frame is kept for the next pose.
    EXPECT_EQ(Handle(f, 0, 0), (TFloatPoint{283, 207}));

    // Revisit frame 2 (index 1): the bevel marks it, the ghost is frame 1.
    f.FrameClick(1);
    EXPECT_EQ(f.EditedFrame(), 1);
    EXPECT_TRUE(f.BevelVisible());
    EXPECT_EQ(f.BevelRect(), (TMainForm::Rect{71, 1, 72, 59}));
    EXPECT_EQ(Handle(f, 0, 0), (TFloatPoint{273, 207}));
    EXPECT_EQ(f.Ghost().pixel(263, 207), Color::fromBgr(kGhostSilver));
    Drag(f, Handle(f, 0, 0), 273, 100);
    f.NextFrameButtonClick();
    EXPECT_EQ(f.Project().Frames[1][0].Handles[0], (TFloatPoint{273, 100}));
    EXPECT_EQ(f.FrameCount(), 3);
    // Back to appending, starting from the last frame.
    EXPECT_EQ(f.EditedFrame(), -1);
    EXPECT_FALSE(f.BevelVisible());
    EXPECT_EQ(Handle(f, 0, 0), (TFloatPoint{283, 207}));
    f.NextFrameButtonClick();
    EXPECT_EQ(f.FrameCount(), 4);

    // The first frame's ghost is the plain background.
    f.FrameClick(0);
    EXPECT_TRUE(f.Ghost().samePixels(f.Project().Back.Bitmap));
    f.FrameClick(7); // no such thumbnail
    EXPECT_EQ(f.EditedFrame(), 0);
}

TEST(MainForm, InsertDuplicatesTheFrameBeforeAndDeleteKeepsTheEditedFrame)
{
    auto roots = [](const TMainForm& f) {
        std::vector<float> x;
        for (const TFigures& frame : f.Project().Frames)
            x.push_back(frame[0].Handles[0].x);
        return x;
    };
    Editor e;
    TMainForm& f = e.form;
    for (int i = 1; i <= 3; ++i) {
        Drag(f, Handle(f, 0, 0), 253 + i, 207);
        f.NextFrameButtonClick();
    }
    ASSERT_EQ(roots(f), (std::vector<float>{254, 255, 256}));

    f.FramePopup(0);
    f.Insert1Click();
    EXPECT_EQ(roots(f), (std::vector<float>{254, 254, 255, 256}));
    EXPECT_EQ(f.EditedFrame(), 0);
    EXPECT_EQ(f.FrameImages().size(), 4u);
    EXPECT_TRUE(f.FrameImages()[0].samePixels(f.FrameImages()[1]));

    f.FramePopup(3);
    f.Insert1Click();
    EXPECT_EQ(roots(f), (std::vector<float>{254, 254, 255, 255, 256}));
    EXPECT_EQ(f.EditedFrame(), 3);
    EXPECT_EQ(Handle(f, 0, 0).x, 255);
    EXPECT_FALSE(f.Saved());

    // Deleting a frame before the edited one keeps editing it, one place left.
    const int bevelLeft = f.BevelRect().left;
    f.FramePopup(0);
    f.Delete1Click();
    EXPECT_EQ(roots(f), (std::vector<float>{254, 255, 255, 256}));
    EXPECT_EQ(f.EditedFrame(), 2);
    EXPECT_EQ(f.BevelRect().left, bevelLeft - 67 - 3);

    // Deleting the edited frame returns to appending after the new last one.
    f.FramePopup(2);
    f.Delete1Click();
    EXPECT_EQ(roots(f), (std::vector<float>{254, 255, 256}));
    EXPECT_EQ(f.EditedFrame(), -1);
    EXPECT_EQ(Handle(f, 0, 0).x, 256);

    // Deleting the only frame keeps the current frame on screen.
    f.FramePopup(0);
    f.Delete1Click();
    f.Delete1Click();
    f.FramePopup(0);
    f.Delete1Click();
    EXPECT_EQ(f.FrameCount(), 0);
    EXPECT_TRUE(f.FrameImages().empty());
    EXPECT_EQ(f.CurrentFrame().Count(), 1);
    f.Delete1Click(); // nothing left to delete
    f.Insert1Click();
    EXPECT_EQ(f.FrameCount(), 0);
}

TEST(MainForm, PlaybackShowsStoredFramesWithoutChangingThem)
{
    Editor e;
    TMainForm& f = e.form;
    f.PlayButtonClick(); // nothing stored: nothing to play
    EXPECT_FALSE(f.Playing());
    for (int i = 1; i <= 4; ++i) {
        Drag(f, Handle(f, 0, 0), 253 + 20 * i, 207);
        f.NextFrameButtonClick();
    }
    const auto frames = f.Project().Frames;
    f.FrameClick(2);
    const TFigures edited = f.CurrentFrame();
    f.FrameRateScrollBarChange(7);
    EXPECT_EQ(f.TimerInterval(), 7);
    f.FrameRateScrollBarChange(0);
    EXPECT_EQ(f.TimerInterval(), 1);

    f.PlayButtonClick();
    EXPECT_TRUE(f.Playing());
    EXPECT_EQ(f.PlaybackFrame(), 2);
    EXPECT_FALSE(f.EditingEnabled());
    EXPECT_FALSE(f.FigureControlsEnabled());
    // While playing, posing, storing and adding do nothing.
    f.EditImageMouseDown(313, 207);
    f.NextFrameButtonClick();
    f.AddFigureButtonClick();
    EXPECT_EQ(f.FrameCount(), 4);

    f.PlayTimerTimer();
    Image expected(506, 415);
    platform::ui::Canvas canvas(expected);
    DrawFrameScaled(canvas, f.Project(), frames[2], 1.0f);
    EXPECT_TRUE(f.EditImage().samePixels(expected));
    f.PlayTimerTimer(); // the last frame
    f.PlayTimerTimer();
    EXPECT_EQ(f.PlaybackFrame(), 1); // repeat wrapped around to frame 0
    EXPECT_TRUE(f.Playing());

    // Without repeat the last frame shows for one tick, then playback stops
    // and the editing view returns.
    f.RepeatCheckBoxClick(false);
    for (int i = 0; i < 3; ++i)
        f.PlayTimerTimer();
    EXPECT_TRUE(f.Playing());
    Image last(506, 415);
    platform::ui::Canvas lastCanvas(last);
    DrawFrameScaled(lastCanvas, f.Project(), frames[3], 1.0f);
    EXPECT_TRUE(f.EditImage().samePixels(last));
    f.PlayTimerTimer();
    EXPECT_FALSE(f.Playing());
    EXPECT_TRUE(f.EditingEnabled());
    EXPECT_TRUE(f.FigureControlsEnabled());
    EXPECT_TRUE(f.EditImage().samePixels(Render(f)));
    EXPECT_EQ(f.CurrentFrame(), edited);
    ExpectSameFrames(f.Project().Frames, frames);

    // Stopping with an empty current frame leaves the figure commands off.
    f.DeleteButtonClick();
    f.PlayButtonClick();
    f.StopButtonClick();
    EXPECT_FALSE(f.FigureControlsEnabled());
    EXPECT_TRUE(f.EditingEnabled());

    // A thumbnail click stops playback first.
    f.PlayButtonClick();
    f.FrameClick(0);
    EXPECT_FALSE(f.Playing());
}

TEST(MainForm, WholeSessionSavesAndReopensEqual)
{
    Editor e;
    TMainForm& f = e.form;
    ScriptedDialogs dialogs;
    f.AddFigureButtonClick();
    Drag(f, Handle(f, 1, 0), 120, 300);
    dialogs.colours.push_back(Color{200, 0, 0});
    f.ColourButtonClick();
    f.NextFrameButtonClick();
    Drag(f, Handle(f, 1, 3), 100, 100);
    f.ScaleEditChange(150);
    f.NextFrameButtonClick();
    f.FlipButtonClick();
    f.NextFrameButtonClick();
    f.FramePopup(1);
    f.Insert1Click();
    f.FramePopup(3);
    f.Delete1Click();
    ASSERT_EQ(f.FrameCount(), 3);

    const auto file = e.folder / "walk.tnk";
    dialogs.files.push_back(FileChoice{file, 1});
    f.SaveAnimation1Click();
    EXPECT_TRUE(f.Saved());
    ASSERT_TRUE(std::filesystem::exists(file));

    TempDir other;
    TMainForm g(other.path());
    g.FormCreate();
    ASSERT_TRUE(g.LoadProject(file));
    ExpectSameFrames(g.Project().Frames, f.Project().Frames);
    EXPECT_EQ(g.FrameImages().size(), 3u);
    EXPECT_EQ(g.EditedFrame(), -1);
    EXPECT_TRUE(g.Saved());
    // The current frame is a copy of the last one and the ghost shows it.
    EXPECT_EQ(g.CurrentFrame().Count(), 2);
    EXPECT_TRUE(g.FigureControlsEnabled());
    EXPECT_TRUE(g.TakeScrollTimelineToEnd());
    EXPECT_EQ(g.ScaleEditValue(), 100);

    // Saving over an existing file asks first; No writes nothing.
    dialogs.files.push_back(FileChoice{file, 1});
    dialogs.answers.push_back(MessageAnswer::No);
    f.NextFrameButtonClick();
    f.SaveAnimation1Click();
    EXPECT_EQ(LoadProject(file).Frames.size(), 3u);
    dialogs.files.push_back(FileChoice{file, 1});
    dialogs.answers.push_back(MessageAnswer::Yes);
    f.SaveAnimation1Click();
    EXPECT_EQ(LoadProject(file).Frames.size(), 4u);
    EXPECT_EQ(dialogs.fileRequests.back().filter, TMainForm::kSaveFilter);
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{TMainForm::AskReplaceFile(file), TMainForm::AskReplaceFile(file)}));
}

TEST(MainForm, SaveAnimationNeedsAFrameAndHandsExportsOn)
{
    Editor e;
    TMainForm& f = e.form;
    ScriptedDialogs dialogs;
    f.SaveAnimation1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{TMainForm::kNeedOneFrame});
    EXPECT_TRUE(dialogs.fileRequests.empty());

    f.NextFrameButtonClick();
    std::string gifBase;
    f.links().ShowGifOptions = [&](const std::string& base) { gifBase = base; };
    dialogs.files.push_back(FileChoice{e.folder / "walk.gif", 2});
    f.SaveAnimation1Click();
    EXPECT_EQ(gifBase, (e.folder / "walk").string());
    EXPECT_EQ(f.GifFileName(), gifBase);
    dialogs.files.push_back(FileChoice{e.folder / "walk.bmp", 3});
    f.SaveAnimation1Click();
    EXPECT_TRUE(std::filesystem::exists(e.folder / "walk0.bmp"));
    dialogs.files.push_back(std::nullopt);
    f.SaveAnimation1Click();
    EXPECT_FALSE(std::filesystem::exists(e.folder / "walk.tnk"));
}

TEST(MainForm, AFailingExportStillEndsTheBusyState)
{
    Editor e;
    TMainForm& f = e.form;
    ScriptedDialogs dialogs;
    f.NextFrameButtonClick();
    std::vector<bool> busy;
    f.links().SetBusy = [&](bool on) { busy.push_back(on); };
    f.links().ShowGifOptions = [&](const std::string&) {
        EXPECT_EQ(busy, std::vector<bool>{true}) << "the export runs while busy";
        throw std::runtime_error("the options window failed");
    };
    dialogs.files.push_back(FileChoice{e.folder / "walk.gif", 2});
    EXPECT_THROW(f.SaveAnimation1Click(), std::runtime_error);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

TEST(MainForm, LoadingEndsTheBusyStateBeforeReportingAnError)
{
    Editor e;
    TMainForm& f = e.form;
    ScriptedDialogs dialogs;
    TempDir::writeFile(e.folder / "damaged.tnk", "this is not a compressed project");
    // Each change of the busy state, with the number of messages shown by then.
    std::vector<std::pair<bool, std::size_t>> busy;
    f.links().SetBusy = [&](bool on) { busy.emplace_back(on, dialogs.messages.size()); };
    EXPECT_FALSE(f.LoadProject(e.folder / "damaged.tnk"));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(busy, (std::vector<std::pair<bool, std::size_t>>{{true, 0}, {false, 0}}));
}

TEST(MainForm, SavePrompt)
{
    TempDir dir;
    // Declining still counts as saved: closing right afterwards asks nothing.
    {
        Editor e;
        ScriptedDialogs dialogs;
        e.form.NextFrameButtonClick();
        dialogs.answers.push_back(MessageAnswer::No);
        EXPECT_TRUE(e.form.FormClose());
        EXPECT_TRUE(e.form.FormClose());
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{TMainForm::kAskSave});
    }
    // Yes, then Cancel in the file dialog: New is cancelled and the project
    // still counts as unsaved.
    {
        Editor e;
        ScriptedDialogs dialogs;
        e.form.NextFrameButtonClick();
        dialogs.answers.push_back(MessageAnswer::Yes);
        dialogs.files.push_back(std::nullopt);
        e.form.New1Click();
        EXPECT_EQ(e.form.FrameCount(), 1);
        EXPECT_FALSE(e.form.Saved());
        dialogs.answers.push_back(MessageAnswer::Yes);
        dialogs.files.push_back(std::nullopt);
        EXPECT_FALSE(e.form.FormClose());
        EXPECT_EQ(dialogs.fileRequests.back().filter, TMainForm::kTnkFilter);
    }
    // Yes and a name that cannot be written: the error is shown, nothing is
    // lost and the project still counts as unsaved.
    {
        Editor e;
        ScriptedDialogs dialogs;
        e.form.NextFrameButtonClick();
        dialogs.answers.push_back(MessageAnswer::Yes);
        dialogs.files.push_back(FileChoice{dir / "no-such-folder" / "lost.tnk", 1});
        e.form.New1Click();
        EXPECT_EQ(e.form.FrameCount(), 1);
        EXPECT_FALSE(e.form.Saved());
        ASSERT_EQ(dialogs.messages.size(), 2u);
        EXPECT_EQ(dialogs.messages[1].icon, platform::ui::MessageIcon::Error);
        EXPECT_NE(dialogs.messages[1].text.find("lost.tnk"), std::string::npos);
    }
    // Yes and a name: New saves the project with its background, frames and
    // user types, then starts afresh.
    {
        Editor e;
        ScriptedDialogs dialogs;
        TMainForm& f = e.form;
        dialogs.files.push_back(FileChoice{Fixture("small.jpg"), 2});
        f.LoadBackground1Click();
        dialogs.files.push_back(FileChoice{Fixture("arm.stk"), 1});
        f.LoadFigure1Click();
        f.NextFrameButtonClick();
        f.NextFrameButtonClick();
        const TarnockProject before = f.Project();
        dialogs.answers.push_back(MessageAnswer::Yes);
        dialogs.files.push_back(FileChoice{dir / "kept.tnk", 1});
        f.New1Click();
        EXPECT_EQ(f.FrameCount(), 0);
        EXPECT_EQ(f.FigureTypeNames(), std::vector<std::string>{"Stickman"});
        EXPECT_FALSE(f.ClearBackgroundEnabled());
        EXPECT_TRUE(f.Saved());
        const TarnockProject saved = LoadProject(dir / "kept.tnk");
        EXPECT_EQ(saved.FigureTypes, before.FigureTypes);
        EXPECT_EQ(saved.Back.JpegBytes, before.Back.JpegBytes);
        EXPECT_TRUE(saved.Back.FromJpeg);
        ExpectSameFrames(saved.Frames, before.Frames);
    }
}

// Escape or the close button on the save prompt answers Cancel: Exit, New
// and Open stop there, the frames stay and the prompt comes again.
TEST(MainForm, DismissingTheSavePromptKeepsTheProject)
{
    TempDir dir;
    SaveProject(TarnockProject(), (dir / "other").string());
    const struct {
        const char* command;
        std::function<void(TMainForm&, ScriptedDialogs&)> run;
    } commands[] = {
        {"Exit", [](TMainForm& f, ScriptedDialogs&) { EXPECT_FALSE(f.FormClose()) << "the window stays open"; }},
        {"New", [](TMainForm& f, ScriptedDialogs&) { f.New1Click(); }},
        {"Open",
         [&dir](TMainForm& f, ScriptedDialogs& dialogs) {
             dialogs.files.push_back(FileChoice{dir / "other.tnk", 1});
             f.OpenAnimation1Click();
         }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        Editor e;
        TMainForm& f = e.form;
        ScriptedDialogs dialogs;
        f.AddFigureButtonClick();
        f.NextFrameButtonClick();
        f.NextFrameButtonClick();
        const TarnockProject before = f.Project();
        dialogs.answers.push_back(MessageAnswer::Cancel);
        c.run(f, dialogs);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, TMainForm::kAskSave);
        EXPECT_EQ(dialogs.messages[0].buttons, platform::ui::MessageButtons::YesNo);
        EXPECT_TRUE(dialogs.messages[0].escapeCancels);
        ExpectSameFrames(f.Project().Frames, before.Frames);
        EXPECT_EQ(f.FrameImages().size(), 2u);
        EXPECT_EQ(f.CurrentFrame().Count(), 2);
        EXPECT_FALSE(f.Saved());
        // Still unsaved, so the next close asks again.
        dialogs.answers.push_back(MessageAnswer::No);
        EXPECT_TRUE(f.FormClose());
        EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{TMainForm::kAskSave, TMainForm::kAskSave}));
    }
}

// Every save that writes a project asks before replacing one, about the
// file it writes: the chosen name without its extension, plus ".tnk". No
// writes nothing and stops the command that asked; Yes replaces the file.
TEST(MainForm, EverySaveOfAProjectAsksBeforeReplacingOne)
{
    TempDir dir;
    const std::filesystem::path existing = dir / "o1.tnk";
    SaveProject(TarnockProject(), (dir / "other").string());
    using Run = std::function<bool(TMainForm&, ScriptedDialogs&)>; // true when the command went on
    const Run exit = [](TMainForm& f, ScriptedDialogs&) { return f.FormClose(); };
    const Run startNew = [](TMainForm& f, ScriptedDialogs&) {
        f.New1Click();
        return f.FrameCount() == 0;
    };
    const Run open = [&dir](TMainForm& f, ScriptedDialogs& dialogs) {
        dialogs.files.push_front(FileChoice{dir / "other.tnk", 1});
        f.OpenAnimation1Click();
        return f.FrameCount() == 0;
    };
    const Run saveAnimation = [](TMainForm& f, ScriptedDialogs&) {
        f.SaveAnimation1Click();
        return true;
    };
    const struct {
        const char* command;
        bool savePrompt; // the command asks to save the unsaved work first
        const char* chosen;
        const Run& run;
    } cases[] = {
        {"Exit", true, "o1.tnk", exit},
        {"New", true, "o1.tnk", startNew},
        {"Open", true, "o1.tnk", open},
        {"Exit, another extension", true, "o1.abc", exit},
        {"Save Animation", false, "o1.tnk", saveAnimation},
        {"Save Animation, capitals", false, "o1.TNK", saveAnimation},
        {"Save Animation, another extension", false, "o1.abc", saveAnimation},
    };
    for (const auto& c : cases) {
        for (const MessageAnswer replace : {MessageAnswer::No, MessageAnswer::Yes}) {
            SCOPED_TRACE(std::string(c.command) + (replace == MessageAnswer::Yes ? ", Yes" : ", No"));
            SaveProject(TarnockProject(), (dir / "o1").string()); // no frame
            Editor e;
            TMainForm& f = e.form;
            ScriptedDialogs dialogs;
            f.NextFrameButtonClick();
            f.NextFrameButtonClick();
            if (c.savePrompt)
                dialogs.answers.push_back(MessageAnswer::Yes);
            dialogs.files.push_back(FileChoice{dir / c.chosen, 1});
            dialogs.answers.push_back(replace);
            const bool wentOn = c.run(f, dialogs);
            EXPECT_EQ(dialogs.texts().back(), TMainForm::AskReplaceFile(existing));
            EXPECT_EQ(dialogs.messages.back().icon, platform::ui::MessageIcon::Warning);
            std::vector<std::string> written;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
                written.push_back(entry.path().filename().string());
            std::sort(written.begin(), written.end());
            EXPECT_EQ(written, (std::vector<std::string>{"o1.tnk", "other.tnk"}));
            if (replace == MessageAnswer::No) {
                EXPECT_TRUE(LoadProject(existing).Frames.empty());
                EXPECT_EQ(f.FrameCount(), 2);
                EXPECT_FALSE(f.Saved()) << "nothing was saved";
                EXPECT_FALSE(c.savePrompt && wentOn) << "the command that asked stops";
            } else {
                EXPECT_EQ(LoadProject(existing).Frames.size(), 2u);
                EXPECT_TRUE(wentOn);
            }
        }
    }
}

TEST(MainForm, OpenChecksTheWholeFileBeforeClosingTheProject)
{
    TempDir dir;
    {
        // A project with a user type, stored for the test.
        TarnockProject project;
        project.FigureTypes.Add(LoadFigureTypeFile(Fixture("arm.stk")), "arm");
        TFigures frame;
        frame.SetCount(1);
        frame[0].SetFigureType(project.FigureTypes, 2);
        frame[0].PlaceHandles(project.FigureTypes, {40, 50});
        project.Frames = {frame, frame};
        SaveProject(project, (dir / "two").string());
        TempDir::writeFile(dir / "damaged.tnk", "this is not a compressed project");
    }
    Editor e;
    TMainForm& f = e.form;
    ScriptedDialogs dialogs;
    f.NextFrameButtonClick();
    f.NextFrameButtonClick();
    f.FrameClick(0);

    // A damaged file is reported and costs nothing: no save prompt, no change.
    dialogs.files.push_back(FileChoice{dir / "damaged.tnk", 1});
    f.OpenAnimation1Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, platform::ui::MessageIcon::Error);
    EXPECT_NE(dialogs.messages[0].text.find("damaged.tnk"), std::string::npos);
    EXPECT_EQ(f.FrameCount(), 2);
    EXPECT_EQ(f.EditedFrame(), 0);
    EXPECT_FALSE(f.Saved());
    EXPECT_EQ(dialogs.fileRequests[0].folder, e.folder.path() / "animations");
    EXPECT_EQ(dialogs.fileRequests[0].filter, TMainForm::kTnkFilter);

    // A good file: the prompt comes, then the project is replaced and the
    // editing of a stored frame ends.
    dialogs.files.push_back(FileChoice{dir / "two.tnk", 1});
    dialogs.answers.push_back(MessageAnswer::No);
    f.OpenAnimation1Click();
    EXPECT_EQ(f.FrameCount(), 2);
    EXPECT_EQ(f.FigureTypeNames(), (std::vector<std::string>{"Stickman", "arm"}));
    EXPECT_EQ(f.EditedFrame(), -1);
    EXPECT_EQ(Handle(f, 0, 0), (TFloatPoint{40, 50}));
    f.NextFrameButtonClick();
    EXPECT_EQ(f.FrameCount(), 3);

    // Yes then Cancel at the prompt: the open is cancelled.
    dialogs.files.push_back(FileChoice{dir / "two.tnk", 1});
    dialogs.answers.push_back(MessageAnswer::Yes);
    dialogs.files.push_back(std::nullopt);
    f.OpenAnimation1Click();
    EXPECT_EQ(f.FrameCount(), 3);
    EXPECT_FALSE(f.Saved());

    // Yes, saved over the very file being opened: the file is read after
    // the save, so the project shows the three frames it now holds.
    dialogs.files.push_back(FileChoice{dir / "two.tnk", 1});
    dialogs.answers.push_back(MessageAnswer::Yes);
    dialogs.files.push_back(FileChoice{dir / "two.tnk", 1});
    dialogs.answers.push_back(MessageAnswer::Yes); // replace it
    f.OpenAnimation1Click();
    EXPECT_EQ(LoadProject(dir / "two.tnk").Frames.size(), 3u);
    EXPECT_EQ(f.FrameCount(), 3);
    EXPECT_TRUE(f.Saved());
}

TEST(MainForm, CommandLineIsHandledOnTheFirstActivationOnly)
{
    TempDir dir;
    TarnockProject project;
    project.Frames.resize(3);
    SaveProject(project, (dir / "CAPS").string());
    std::filesystem::rename(dir / "CAPS.tnk", dir / "CAPS.TNK");

    struct Case {
        std::vector<std::string> arguments;
        int frames;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {{}, 0, {}},
        {{(dir / "CAPS.TNK").string()}, 3, {}},
        {{(dir / "notes.txt").string()}, 0, {TMainForm::kNotTnkOrStk}},
        {{(dir / "figure.stk").string()}, 0, {TMainForm::kBuilderMissing}},
    };
    for (const Case& c : cases) {
        ScriptedDialogs dialogs;
        TMainForm f(dir.path(), c.arguments);
        f.FormCreate();
        f.FormActivate();
        EXPECT_EQ(f.FrameCount(), c.frames);
        f.New1Click();
        f.FormActivate();
        EXPECT_EQ(f.FrameCount(), 0) << "a later activation loads nothing";
        EXPECT_EQ(dialogs.texts(), c.messages);
    }
    // With a builder the figure file goes to it.
    TMainForm f(dir.path(), {"/x/figure.Stk"});
    std::filesystem::path given;
    f.links().OpenFigureInBuilder = [&](const std::filesystem::path& p) { given = p; };
    f.FormCreate();
    f.FormActivate();
    EXPECT_EQ(given, "/x/figure.Stk");
}

TEST(MainForm, BackgroundsChangeTheAnimationSize)
{
    TempDir dir;
    Image picture(320, 240);
    picture.fill(Color{0, 128, 0});
    picture.saveBmpFile(dir / "green.bmp");
    TempDir::writeFile(dir / "broken.bmp", "BM nothing here");

    Editor e;
    TMainForm& f = e.form;
    ScriptedDialogs dialogs;
    f.NextFrameButtonClick();
    f.NextFrameButtonClick();
    const auto frames = f.Project().Frames;

    // A picture that cannot be read changes nothing.
    dialogs.files.push_back(FileChoice{dir / "broken.bmp", 1});
    f.LoadBackground1Click();
    EXPECT_EQ(f.AnimationWidth(), 506);
    EXPECT_FALSE(f.ClearBackgroundEnabled());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("broken.bmp"), std::string::npos);

    // No to the question keeps everything.
    dialogs.files.push_back(FileChoice{dir / "green.bmp", 1});
    dialogs.answers.push_back(MessageAnswer::No);
    f.LoadBackground1Click();
    EXPECT_EQ(f.AnimationWidth(), 506);
    EXPECT_EQ(f.Project().Back.Bitmap.pixel(0, 0), kBackgroundWhite);

    // Yes: 320 × 240, every thumbnail redrawn, figures keep their places.
    dialogs.files.push_back(FileChoice{dir / "green.bmp", 1});
    dialogs.answers.push_back(MessageAnswer::Yes);
    f.LoadBackground1Click();
    EXPECT_EQ(f.AnimationWidth(), 320);
    EXPECT_EQ(f.AnimationHeight(), 240);
    EXPECT_TRUE(f.ClearBackgroundEnabled());
    EXPECT_FALSE(f.Saved());
    EXPECT_EQ(f.EditImage().width(), 320);
    EXPECT_EQ(f.Ghost().pixel(0, 0), (Color{0, 128, 0}));
    ASSERT_EQ(f.FrameImages().size(), 2u);
    EXPECT_EQ(f.FrameImages()[0].width(), 55 * 320 / 240);
    EXPECT_TRUE(f.FrameImages()[1].samePixels(MakeThumbnailDoubled(f.Project(), f.Project().Frames[1], 73, 55)));
    EXPECT_EQ(f.Project().Frames, frames);
    EXPECT_EQ(Handle(f, 0, 0), (TFloatPoint{253, 207}));

    // Clear: No keeps it, Yes makes it white and keeps the size.
    dialogs.answers.push_back(MessageAnswer::No);
    f.ClearBackground1Click();
    EXPECT_TRUE(f.ClearBackgroundEnabled());
    dialogs.answers.push_back(MessageAnswer::Yes);
    f.ClearBackground1Click();
    EXPECT_FALSE(f.ClearBackgroundEnabled());
    EXPECT_EQ(f.AnimationWidth(), 320);
    EXPECT_EQ(f.Ghost().pixel(0, 0), kBackgroundWhite);
    f.ClearBackground1Click(); // nothing to clear: no question

    // Without stored frames the figures are centred and nothing is asked.
    Editor g;
    ScriptedDialogs more;
    more.files.push_back(FileChoice{Fixture("small.jpg"), 2});
    g.form.LoadBackground1Click();
    const Background jpeg = Background::FromJpegFile(Fixture("small.jpg"));
    EXPECT_EQ(g.form.AnimationWidth(), jpeg.Bitmap.width());
    EXPECT_EQ(Handle(g.form, 0, 0),
              (TFloatPoint{static_cast<float>(jpeg.Bitmap.width() / 2), static_cast<float>(jpeg.Bitmap.height() / 2)}));
    EXPECT_TRUE(g.form.Project().Back.FromJpeg);
    EXPECT_EQ(more.fileRequests[0].filter, TMainForm::kPictureFilter);
}

TEST(MainForm, PathsThatAreNotFilesAreRefusedByName)
{
    // A folder or a pipe named like a project, figure type or picture: every
    // command that reads a file says which path it could not use and changes
    // nothing.
    TempDir dir;
    std::filesystem::create_directory(dir / "x.tnk");
    std::filesystem::create_directory(dir / "x.stk");
    ASSERT_EQ(::mkfifo((dir / "pipe.bmp").c_str(), 0600), 0);
    const auto expectRefused = [](const ScriptedDialogs& dialogs, const std::filesystem::path& path) {
        ASSERT_EQ(dialogs.messages.size(), 1u) << path;
        EXPECT_NE(dialogs.messages[0].text.find(path.string() + ": cannot open the file ("), std::string::npos)
            << dialogs.messages[0].text;
        EXPECT_NE(dialogs.messages[0].text.find("not a file"), std::string::npos) << dialogs.messages[0].text;
    };
    {
        ScriptedDialogs dialogs;
        TMainForm f(dir.path(), {(dir / "x.tnk").string()});
        f.FormCreate();
        f.FormActivate();
        EXPECT_EQ(f.FrameCount(), 0);
        expectRefused(dialogs, dir / "x.tnk");
    }
    {
        Editor e;
        ScriptedDialogs dialogs;
        dialogs.files.push_back(FileChoice{dir / "x.tnk", 1});
        e.form.OpenAnimation1Click();
        EXPECT_EQ(e.form.FrameCount(), 0);
        expectRefused(dialogs, dir / "x.tnk");
    }
    for (const char* name : {"x.stk", "pipe.bmp"}) {
        Editor e;
        ScriptedDialogs dialogs;
        dialogs.files.push_back(FileChoice{dir / name, 1});
        if (std::string(name) == "x.stk")
            e.form.LoadFigure1Click();
        else
            e.form.LoadBackground1Click();
        EXPECT_EQ(e.form.FigureTypeNames().size(), 1u);
        EXPECT_FALSE(e.form.ClearBackgroundEnabled());
        expectRefused(dialogs, dir / name);
    }
}

TEST(MainForm, LoadBackgroundReadsThePictureByItsContent)
{
    TempDir dir;
    const std::string jpeg = TempDir::readFile(Fixture("small.jpg"));
    TempDir::writeFile(dir / "photo.jpeg", jpeg);
    TempDir::writeFile(dir / "named-bmp.jpg", TempDir::readFile(Fixture("palette8.bmp")));
    TempDir::writeFile(dir / "notes.bmp", "just some words");
    struct Case {
        const char* name;
        int filterIndex; // the filter the user left selected
        bool loaded;
        bool fromJpeg;
    };
    const Case cases[] = {
        {"photo.jpeg", 1, true, true},     // a JPEG chosen under the BMP filter
        {"named-bmp.jpg", 2, true, false}, // a BMP named and chosen as a JPEG
        {"notes.bmp", 1, false, false},
    };
    for (const Case& c : cases) {
        Editor e;
        ScriptedDialogs dialogs;
        dialogs.files.push_back(FileChoice{dir / c.name, c.filterIndex});
        e.form.LoadBackground1Click();
        EXPECT_EQ(e.form.ClearBackgroundEnabled(), c.loaded) << c.name;
        if (c.loaded) {
            EXPECT_TRUE(dialogs.messages.empty()) << c.name;
            EXPECT_EQ(e.form.Project().Back.FromJpeg, c.fromJpeg) << c.name;
            if (c.fromJpeg) {
                EXPECT_EQ(e.form.Project().Back.JpegBytes, jpeg) << "the project keeps the picture's own bytes";
            }
        } else {
            ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
            EXPECT_EQ(dialogs.messages[0].text, (dir / c.name).string() + ": " + kNotBmpOrJpeg);
        }
    }
    // The JPEG filter lists both extensions.
    EXPECT_NE(std::string(TMainForm::kPictureFilter).find("*.jpg;*.jpeg"), std::string::npos);
}

TEST(MainForm, ViewReadMeOfAnInstalledProgramOpensItAmongTheDocuments)
{
    Editor e;
    TempDir documents;
    TempDir::writeFile(documents / "ReadMe.txt", "hello");
    ScriptedDialogs dialogs;
    e.form.SetReadMeFolder(documents.path());
    e.form.ViewReadMe1Click();
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{(documents / "ReadMe.txt").string()});
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(MainForm, OpenAndLoadFigureTypeStartInFoldersTheDataFolderShips)
{
    Editor e;
    ScriptedDialogs dialogs;
    const std::filesystem::path data = platform::os::SuiteFolders::find().data;
    e.form.SetDataFolder(data);
    dialogs.files = {std::nullopt, std::nullopt};
    e.form.OpenAnimation1Click();
    e.form.LoadFigure1Click();
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[0].folder, data / "animations");
    EXPECT_EQ(dialogs.fileRequests[1].folder, data / "stick figures");
    for (const auto& request : dialogs.fileRequests)
        EXPECT_TRUE(std::filesystem::is_directory(request.folder)) << request.folder;
}

TEST(MainForm, LoadFigureType)
{
    Editor e;
    TMainForm& f = e.form;
    ScriptedDialogs dialogs;
    const auto arm = Fixture("arm.stk");
    dialogs.files.push_back(FileChoice{arm, 1});
    f.LoadFigure1Click();
    EXPECT_EQ(dialogs.fileRequests[0].folder, e.folder.path() / "stick figures");
    EXPECT_EQ(dialogs.fileRequests[0].filter, TMainForm::kStkFilter);
    EXPECT_EQ(f.FigureTypeNames(), (std::vector<std::string>{"Stickman", "arm"}));
    EXPECT_EQ(f.FigureTypeItem(), 1);
    ASSERT_EQ(f.CurrentFrame().Count(), 2);
    EXPECT_EQ(f.CurrentFrame()[1].FigureType, 2);
    EXPECT_EQ(Handle(f, 1, 0), (TFloatPoint{253, 207}));

    // A name already in the list places that type without reading the file.
    f.FigureTypeListChange(0);
    dialogs.files.push_back(FileChoice{e.folder / "arm.stk", 1}); // does not exist
    f.LoadFigure1Click();
    EXPECT_EQ(f.FigureTypeNames().size(), 2u);
    EXPECT_EQ(f.CurrentFrame()[2].FigureType, 2);

    // A file of another version: the message, nothing added.
    dialogs.files.push_back(FileChoice{Fixture("version2.stk"), 1});
    f.LoadFigure1Click();
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kStkNotCompatible});
    EXPECT_EQ(f.FigureTypeNames().size(), 2u);
    EXPECT_EQ(f.CurrentFrame().Count(), 3);

    // A type whose angle is not a number: an error naming the file and what
    // is wrong, and again nothing added or placed.
    std::string bytes = TempDir::readFile(arm);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(bytes.data() + 10, &nan, sizeof nan); // segment 0's default angle
    TempDir::writeFile(e.folder / "broken.stk", bytes);
    dialogs.files.push_back(FileChoice{e.folder / "broken.stk", 1});
    f.LoadFigure1Click();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].icon, platform::ui::MessageIcon::Error);
    EXPECT_NE(dialogs.messages[1].text.find((e.folder / "broken.stk").string()), std::string::npos);
    EXPECT_NE(dialogs.messages[1].text.find("not a finite number"), std::string::npos);
    EXPECT_EQ(f.FigureTypeNames().size(), 2u);
    EXPECT_EQ(f.CurrentFrame().Count(), 3);

    // A full table refuses before the dialog.
    Editor g;
    ScriptedDialogs more;
    const TFigureType type = LoadFigureTypeFile(arm);
    for (int i = 0; i < 252; ++i) {
        const auto file = g.folder / ("t" + std::to_string(i) + ".stk");
        SaveFigureTypeFile(type, file);
        more.files.push_back(FileChoice{file, 1});
        g.form.LoadFigure1Click();
    }
    EXPECT_EQ(g.form.Project().FigureTypes.Count(), 254);
    g.form.LoadFigure1Click();
    EXPECT_EQ(more.texts(), std::vector<std::string>{"you cannot add any more figure types"});
}

TEST(MainForm, OptionsResizeTheAnimation)
{
    Editor e;
    TMainForm& f = e.form;
    ScriptedDialogs dialogs;
    TOptionsForm options(f);
    bool shown = false;
    f.links().ShowOptions = [&] {
        shown = true;
        options.Show();
    };
    f.Options1Click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(options.Visible());
    options.FormActivate();
    EXPECT_EQ(options.WidthValue(), 506);
    EXPECT_EQ(options.HeightValue(), 415);
    options.OKButtonClick(); // unchanged
    EXPECT_FALSE(options.Visible());

    // A red background 506 × 415, then a larger animation: the picture stays
    // at the top left and the new strips are white.
    Image red(506, 415);
    red.fill(Color{255, 0, 0});
    red.saveBmpFile(e.folder / "red.bmp");
    dialogs.files.push_back(FileChoice{e.folder / "red.bmp", 1});
    f.LoadBackground1Click();
    f.NextFrameButtonClick();
    options.Show();
    options.FormActivate();
    options.WidthEditChange(600);
    options.HeightEditChange(500);
    dialogs.answers.push_back(MessageAnswer::No);
    options.OKButtonClick();
    EXPECT_EQ(f.AnimationWidth(), 506);
    EXPECT_FALSE(options.Visible());

    options.FormActivate();
    options.WidthEditChange(600);
    options.HeightEditChange(500);
    dialogs.answers.push_back(MessageAnswer::Yes);
    options.OKButtonClick();
    EXPECT_EQ(f.AnimationWidth(), 600);
    EXPECT_EQ(f.AnimationHeight(), 500);
    const Image& back = f.Project().Back.Bitmap;
    EXPECT_EQ(back.pixel(505, 414), (Color{255, 0, 0}));
    EXPECT_EQ(back.pixel(506, 10), kBackgroundWhite);
    EXPECT_EQ(back.pixel(10, 415), kBackgroundWhite);
    EXPECT_EQ(back.pixel(599, 499), kBackgroundWhite);
    EXPECT_EQ(f.FrameImages()[0].width(), 55 * 600 / 500);
    EXPECT_EQ(f.EditImage().height(), 500);
    // Figures keep their coordinates when frames are stored.
    EXPECT_EQ(Handle(f, 0, 0), (TFloatPoint{253, 207}));

    // Sizes are held within 10 to 10000; cancel changes nothing.
    options.WidthEditChange(3);
    options.HeightEditChange(20000);
    dialogs.answers.push_back(MessageAnswer::Yes);
    options.OKButtonClick();
    EXPECT_EQ(f.AnimationWidth(), 10);
    EXPECT_EQ(f.AnimationHeight(), 10000);
    options.WidthEditChange(50);
    options.CancelButtonClick();
    EXPECT_EQ(f.AnimationWidth(), 10);
}

TEST(MainForm, ReadMeAboutExitAndMissingParts)
{
    Editor e;
    TMainForm& f = e.form;
    ScriptedDialogs dialogs;
    f.ViewReadMe1Click();
    TempDir::writeFile(e.folder / "ReadMe.txt", "hello");
    f.ViewReadMe1Click();
    EXPECT_EQ(dialogs.opened, std::vector<std::string>{(e.folder / "ReadMe.txt").string()});
    f.CreateFigureType1Click();
    f.EditButtonClick();
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{TMainForm::kReadMeMissing, TMainForm::kBuilderMissing,
                                                         TMainForm::kBuilderMissing}));
    int about = 0, closed = 0, built = 0;
    f.links().ShowAbout = [&] { ++about; };
    f.links().Close = [&] { ++closed; };
    f.links().EditFigureType = [&] { ++built; };
    f.About1Click();
    f.Exit1Click();
    f.EditButtonClick();
    EXPECT_EQ(about, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(built, 1);
    // Edit hands the figure's type to the builder's working entry.
    EXPECT_EQ(f.Project().FigureTypes[0], f.Project().FigureTypes[1]);
}

TEST(MainForm, FileNameHelpers)
{
    struct Case {
        const char* in;
        const char* withoutExtension;
    };
    const Case cases[] = {
        {"/a/walk.tnk", "/a/walk"}, {"/a/walk", "/a/walk"}, {"/a.b/walk.tn", "/a.b/walk.tn"}, {"", ""}, {".tnk", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMainForm::RemoveExtention(c.in), c.withoutExtension) << c.in;
    EXPECT_EQ(TMainForm::FileName("/a/b/arm.stk", false), "arm");
    EXPECT_EQ(TMainForm::FileName("/a/b/arm.stk", true), "arm.stk");
    EXPECT_EQ(TMainForm::FileName("c:\\figs\\leg.stk", false), "leg");
    EXPECT_EQ(TMainForm::FileName("ab", false), "");
}

} // namespace
