#include "tarnock/lite/TMainForm.h"

#include <gtest/gtest.h>

using namespace tarnocklite;

namespace {

// A form with `n` stickmen in the current frame, all on the middle hip; the
// last one selected.
tarnocklite::TMainForm WithStickmen(int n)
{
    tarnocklite::TMainForm form;
    for (int i = 1; i < n; ++i)
        form.AddFigureButtonClick();
    return form;
}

} // namespace

TEST(LiteMainForm, NewPlacesOneSelectedStickmanAtTheMiddle)
{
    tarnocklite::TMainForm form;
    form.AddFigureButtonClick();
    form.NextFrameButtonClick();
    form.New1Click();
    EXPECT_EQ(form.DrawingWidth(), 506);
    EXPECT_EQ(form.DrawingHeight(), 362);
    EXPECT_TRUE(form.Project().Frames.empty());
    ASSERT_EQ(form.Current().Count, 1);
    EXPECT_EQ(form.Current().Stickmen[0].Starts[kBodySegment], (TPoint{253, 181}));
    EXPECT_EQ(form.Selected(), 0);
    EXPECT_TRUE(form.FigureControlsEnabled());
    EXPECT_TRUE(form.BackgroundCommandsEnabled());
    EXPECT_EQ(form.EditedFrame(), -1);
}

TEST(LiteMainForm, AnEleventhStickmanCannotBeAdded)
{
    tarnocklite::TMainForm form = WithStickmen(10);
    EXPECT_EQ(form.Current().Count, 10);
    EXPECT_EQ(form.Selected(), 9);
    form.AddFigureButtonClick();
    EXPECT_EQ(form.Current().Count, 10);
    EXPECT_EQ(form.Selected(), 9);
}

TEST(LiteMainForm, DeleteMovesTheLastStickmanIntoThePlace)
{
    tarnocklite::TMainForm form = WithStickmen(3);
    form.MouseWheel(false); // 2 → 0
    form.MouseWheel(false); // 0 → 1
    ASSERT_EQ(form.Selected(), 1);
    form.ScrollBar1Change(80); // the selected one becomes small
    form.MouseWheel(false);    // → 2
    form.ScrollBar1Change(20); // the last one large
    form.MouseWheel(true);     // back to 1
    EXPECT_EQ(form.SizeBarPosition(), 80);
    form.DeleteButtonClick();
    ASSERT_EQ(form.Current().Count, 2);
    EXPECT_EQ(form.Current().Stickmen[1].Size, 20); // the former last
    EXPECT_EQ(form.Selected(), 1);
    EXPECT_EQ(form.SizeBarPosition(), 20);

    form.DeleteButtonClick(); // the selected one was last: the new last is selected
    EXPECT_EQ(form.Current().Count, 1);
    EXPECT_EQ(form.Selected(), 0);
    form.DeleteButtonClick();
    EXPECT_EQ(form.Current().Count, 0);
    EXPECT_FALSE(form.FigureControlsEnabled());
    form.AddFigureButtonClick();
    EXPECT_TRUE(form.FigureControlsEnabled());
}

TEST(LiteMainForm, PressSelectsDragMovesReleaseLetsGo)
{
    tarnocklite::TMainForm form = WithStickmen(2);
    ASSERT_EQ(form.Selected(), 1);
    form.CenterButtonClick();
    // Both stickmen stand on the same hip: the first in slot order wins.
    form.ImageMouseDown({253, 151}); // body middle
    EXPECT_EQ(form.Selected(), 0);
    EXPECT_EQ(form.Current().Stickmen[0].HoldState, kHoldWhole);
    form.ImageMouseMove({263, 151});
    EXPECT_EQ(form.Current().Stickmen[0].Starts[kBodySegment], (TPoint{263, 181}));
    EXPECT_EQ(form.Current().Stickmen[1].Starts[kBodySegment], (TPoint{253, 181}));
    form.ImageMouseUp();
    EXPECT_EQ(form.Current().Stickmen[0].HoldState, kHoldNothing);
    form.ImageMouseMove({400, 300}); // nothing held any more
    EXPECT_EQ(form.Current().Stickmen[0].Starts[kBodySegment], (TPoint{263, 181}));

    form.ImageMouseDown({0, 0}); // a miss keeps the selection
    EXPECT_EQ(form.Selected(), 0);
    form.CenterButtonClick();
    EXPECT_EQ(form.Current().Stickmen[0].Starts[kBodySegment], (TPoint{253, 181}));
}

TEST(LiteMainForm, WheelWrapsAroundTheStickmen)
{
    tarnocklite::TMainForm form = WithStickmen(3);
    form.MouseWheel(false);
    EXPECT_EQ(form.Selected(), 0);
    form.MouseWheel(true);
    EXPECT_EQ(form.Selected(), 2);
    tarnocklite::TMainForm single;
    single.MouseWheel(true);
    EXPECT_EQ(single.Selected(), 0);
}

TEST(LiteMainForm, NextFrameAppendsThenStoresBackTheRevisitedFrame)
{
    tarnocklite::TMainForm form;
    form.NextFrameButtonClick();
    EXPECT_FALSE(form.BackgroundCommandsEnabled());
    EXPECT_FALSE(form.GhostPlain());
    form.AddFigureButtonClick();
    form.NextFrameButtonClick();
    form.DeleteButtonClick();
    form.DeleteButtonClick();
    form.NextFrameButtonClick(); // a frame with no stickmen is stored too
    ASSERT_EQ(form.Project().Frames.size(), 3u);
    EXPECT_EQ(form.Project().Frames[0].Count, 1);
    EXPECT_EQ(form.Project().Frames[1].Count, 2);
    EXPECT_EQ(form.Project().Frames[2].Count, 0);

    form.FrameClick(1);
    EXPECT_EQ(form.EditedFrame(), 1);
    EXPECT_EQ(form.GhostFrame(), form.Project().Frames[0]);
    EXPECT_EQ(form.Current(), form.Project().Frames[1]);
    form.ScrollBar1Change(70);
    EXPECT_EQ(form.Selected(), 0);
    form.NextFrameButtonClick();
    EXPECT_EQ(form.Project().Frames[1].Stickmen[0].Size, 70);
    EXPECT_EQ(form.EditedFrame(), -1);
    EXPECT_EQ(form.Current(), form.Project().Frames[2]); // back to appending after the last
    EXPECT_FALSE(form.FigureControlsEnabled());

    form.FrameClick(0);
    EXPECT_TRUE(form.GhostPlain());
    EXPECT_EQ(form.SizeBarPosition(), 50);
}

TEST(LiteMainForm, InsertDuplicatesTheFrameBeforeOrTheFormerFirst)
{
    tarnocklite::TMainForm form;
    form.ImageMouseDown({253, 151});
    form.ImageMouseMove({200, 100}); // frame 0's stickman stands off the middle
    form.ImageMouseUp();
    form.ScrollBar1Change(30);
    form.NextFrameButtonClick(); // frame 0: one stickman
    form.AddFigureButtonClick();
    form.NextFrameButtonClick(); // frame 1: two
    form.AddFigureButtonClick();
    form.NextFrameButtonClick(); // frame 2: three

    form.Insert1Click(2);
    ASSERT_EQ(form.Project().Frames.size(), 4u);
    EXPECT_EQ(form.Project().Frames[2].Count, 2);
    EXPECT_EQ(form.Project().Frames[3].Count, 3);
    EXPECT_EQ(form.EditedFrame(), 2);
    EXPECT_EQ(form.GhostFrame(), form.Current());
    EXPECT_EQ(form.SizeBarPosition(), 30);

    const TStickmanFrame first = form.Project().Frames[0];
    ASSERT_EQ(first.Stickmen[0].Starts[kBodySegment], (TPoint{200, 130}));
    form.Insert1Click(0);
    EXPECT_EQ(form.Project().Frames[0], first); // stays as it was until stored
    EXPECT_EQ(form.Project().Frames[1], first);
    // The current frame's first stickman is placed anew.
    EXPECT_EQ(form.Current().Stickmen[0].Starts[kBodySegment], (TPoint{253, 181}));
    EXPECT_EQ(form.Current().Stickmen[0].Size, 50);
    EXPECT_EQ(form.SizeBarPosition(), 50);
    EXPECT_EQ(form.EditedFrame(), 0);
    EXPECT_EQ(form.GhostFrame(), form.Current());
}

TEST(LiteMainForm, DeleteFramesKeepsTheEditedFrameInEdit)
{
    tarnocklite::TMainForm form;
    for (int i = 0; i < 4; ++i) {
        form.NextFrameButtonClick();
        form.AddFigureButtonClick();
    }
    form.FrameClick(2);
    form.Delete1Click(1); // just before the edited frame
    EXPECT_EQ(form.EditedFrame(), 1);
    EXPECT_EQ(form.Project().Frames.size(), 3u);
    EXPECT_EQ(form.Project().Frames[1].Count, 3);

    form.Delete1Click(1); // the edited frame itself: back to appending at the last
    EXPECT_EQ(form.EditedFrame(), -1);
    EXPECT_EQ(form.Current(), form.Project().Frames.back());

    form.Delete1Click(1); // the last frame
    EXPECT_EQ(form.Project().Frames.size(), 1u);
    EXPECT_EQ(form.Current(), form.Project().Frames[0]);

    const TStickmanFrame kept = form.Current();
    form.Delete1Click(0); // the only frame: the current frame stays
    EXPECT_TRUE(form.Project().Frames.empty());
    EXPECT_EQ(form.Current(), kept);
    EXPECT_TRUE(form.BackgroundCommandsEnabled());
}
