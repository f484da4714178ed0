/*
 * Exercises frame navigation, insertion, deletion, clearing, merging and import through view
 * commands, together with the undo step that goes with them. Tests mark frames by content, run
 * commands, then compare the document's frames with the current index and with the delay and
 * preview limit recorded by the fixture's host. A single step of undo is held: a new change
 * replaces it, and moving to another frame or importing drops it, so the order of commands decides
 * what Undo can still reach.
 */
#include "pelmorra/PelmorraCommands.h"

#include "tests/support/TempDir.h"
#include "pelmorra/tests/ViewTestHelpers.h"

#include <gtest/gtest.h>

namespace {

using viewtest::Fixture;
using Picture = std::vector<std::string>;
using B = CPelmorraView::Button;
namespace Cmd = PelmorraCommand;

// Marks frame i with a black pixel at (i, 0) so frames can be told apart.
void markFrames(Fixture& f)
{
    for (size_t i = 0; i < f.doc.GetFrameCount(); ++i)
        f.frame(i).SetPixel(static_cast<int>(i), 0, false);
}

// Finds the leftmost black pixel of row 0, which is the index markFrames gave the frame. -1 means
// the row is white, as in a newly inserted frame; drawings in lower rows don't count.
int markOf(const CFrameBitmap& frame)
{
    for (int x = 0; x < frame.width(); ++x)
        if (!frame.GetPixel(x, 0))
            return x;
    return -1;
}

TEST(ViewFramesTest, NextFrameAppendsAtTheEndButStepsWrap)
{
    Fixture f(12, 8, 2);
    f.doc.SetFrameDelay(1, 7);
    EXPECT_FALSE(f.v().IsCommandEnabled(Cmd::kPreviousFrame));
    f.v().OnCommand(Cmd::kNextFrame);
    EXPECT_EQ(f.v().GetCurrentFrame(), 1u);
    EXPECT_EQ(f.host.delay, 7);
    EXPECT_TRUE(f.v().IsCommandEnabled(Cmd::kPreviousFrame));
    // On the last frame this command appends a frame, with delay 0, where ForwardOne below goes
    // back to the first.
    f.v().OnCommand(Cmd::kNextFrame);
    EXPECT_EQ(f.doc.GetFrameCount(), 3u);
    EXPECT_EQ(f.v().GetCurrentFrame(), 2u);
    EXPECT_EQ(f.host.previewLimit, 3);
    EXPECT_EQ(f.host.delay, 0);
    f.v().OnCommand(Cmd::kForwardOne);
    EXPECT_EQ(f.v().GetCurrentFrame(), 0u);
    EXPECT_EQ(f.doc.GetFrameCount(), 3u);
    f.v().OnCommand(Cmd::kBackOne);
    EXPECT_EQ(f.v().GetCurrentFrame(), 2u);
    // From frame 2 the three steps give 1, 0 and 0: this command stops where BackOne wraps.
    f.v().OnCommand(Cmd::kPreviousFrame);
    f.v().OnCommand(Cmd::kPreviousFrame);
    f.v().OnCommand(Cmd::kPreviousFrame); // stays on the first
    EXPECT_EQ(f.v().GetCurrentFrame(), 0u);
}

TEST(ViewFramesTest, JumpsWrapAround)
{
    struct Case {
        size_t from;
        int command;
        size_t to;
    };
    // With 12 frames, 7 + 10 = 17 wraps to 5, 3 - 10 = -7 wraps to 5, and 0 - 10 wraps to 2. First
    // and last ignore the starting frame.
    const Case cases[] = {
        {7, Cmd::kForwardTen, 5}, {3, Cmd::kBackTen, 5},  {0, Cmd::kBackTen, 2},     {11, Cmd::kForwardTen, 9},
        {4, Cmd::kLastFrame, 11}, {4, Cmd::kFirstFrame, 0}, {11, Cmd::kForwardOne, 0}, {0, Cmd::kBackOne, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.command));
        Fixture f(12, 8, 12);
        f.v().GoTo(c.from);
        f.v().OnCommand(c.command);
        EXPECT_EQ(f.v().GetCurrentFrame(), c.to);
        EXPECT_EQ(f.doc.GetFrameCount(), 12u);
    }
}

TEST(ViewFramesTest, FrameMovesForgetUndoAndRebuildTheOnion)
{
    Fixture f(12, 8, 3);
    f.frame(0).SetPixel(5, 5, false);
    f.v().OnCommand(Cmd::kNextFrame);
    // The black pixel of frame 0 shows through on frame 1 in the tint kept for the previous frame.
    EXPECT_EQ(f.v().Compose().pixel(5, 5), CPelmorraView::kPreviousTint);
    f.click({2, 2});
    EXPECT_TRUE(f.v().CanUndo());
    f.v().OnCommand(Cmd::kForwardOne);
    EXPECT_FALSE(f.v().CanUndo());
    EXPECT_FALSE(f.v().CanRedo());
    EXPECT_FALSE(f.v().IsCommandEnabled(Cmd::kUndo));
    f.v().OnCommand(Cmd::kUndo); // disabled: nothing
    // The pixel clicked on frame 1 stays: an undo step kept across the move could otherwise have
    // been applied to the wrong frame.
    EXPECT_FALSE(f.frame(1).GetPixel(2, 2));
}

TEST(ViewFramesTest, DrawUndoRedo)
{
    Fixture f;
    f.v().OnCommand(Cmd::kLine);
    f.v().SetButtonWidth(B::Left, 1);
    f.drag({1, 1}, {6, 1});
    const Picture drawn = f.picture();
    f.doc.SetModifiedFlag(false);
    f.v().OnCommand(Cmd::kUndo);
    EXPECT_EQ(f.picture()[1], "............");
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_FALSE(f.v().CanUndo());
    EXPECT_TRUE(f.v().IsCommandEnabled(Cmd::kRedo));
    f.doc.SetModifiedFlag(false);
    f.v().OnCommand(Cmd::kRedo);
    EXPECT_EQ(f.picture(), drawn);
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_TRUE(f.v().CanUndo());
    EXPECT_FALSE(f.v().CanRedo());
    f.v().OnCommand(Cmd::kUndo);
    // Has nothing left to take back, and must not bring the line back as Redo would.
    f.v().OnCommand(Cmd::kUndo); // only one level
    EXPECT_EQ(f.picture()[1], "............");
}

TEST(ViewFramesTest, InsertUndoRedo)
{
    Fixture f(12, 8, 3);
    markFrames(f);
    f.v().GoTo(1);
    // The blank frame takes index 1 and the old frame 1 moves to 2, so the current index stays as
    // it was.
    f.v().OnCommand(Cmd::kInsertFrame);
    EXPECT_EQ(f.doc.GetFrameCount(), 4u);
    EXPECT_EQ(f.v().GetCurrentFrame(), 1u);
    EXPECT_EQ(markOf(f.current()), -1);
    EXPECT_EQ(f.host.previewLimit, 4);
    f.v().SetButtonWidth(B::Left, 1);
    f.click({4, 4});
    f.v().OnCommand(Cmd::kUndo); // takes the drawing back
    f.v().OnCommand(Cmd::kRedo);
    f.v().OnCommand(Cmd::kInsertFrame);
    f.click({6, 6}); // drawn on the inserted frame, then the insertion undone
    f.v().OnCommand(Cmd::kUndo);
    // The undo of the drawing replaced the insertion's step: it holds the
    // frame before the drawing.
    EXPECT_EQ(f.doc.GetFrameCount(), 5u);
    EXPECT_TRUE(f.current().GetPixel(6, 6));

    Fixture g(12, 8, 3);
    markFrames(g);
    g.v().GoTo(1);
    g.v().OnCommand(Cmd::kInsertFrame);
    g.v().OnCommand(Cmd::kUndo);
    EXPECT_EQ(g.doc.GetFrameCount(), 3u);
    EXPECT_EQ(markOf(g.current()), 1);
    EXPECT_EQ(g.host.previewLimit, 3);
    g.v().OnCommand(Cmd::kRedo);
    EXPECT_EQ(g.doc.GetFrameCount(), 4u);
    EXPECT_EQ(markOf(g.current()), -1);
    EXPECT_EQ(markOf(g.frame(2)), 1);
}

TEST(ViewFramesTest, RedoOfAnInsertionBringsBackItsDrawing)
{
    Fixture f(12, 8, 2);
    markFrames(f);
    f.v().OnCommand(Cmd::kInsertFrame);
    // Draw on the inserted frame without saving a new step (as the frame's
    // content at the moment of the undo is what the redo brings back).
    f.current().SetPixel(8, 7, false);
    f.v().OnCommand(Cmd::kUndo);
    EXPECT_EQ(f.doc.GetFrameCount(), 2u);
    f.v().OnCommand(Cmd::kRedo);
    EXPECT_EQ(f.doc.GetFrameCount(), 3u);
    EXPECT_FALSE(f.current().GetPixel(8, 7));
    EXPECT_EQ(markOf(f.frame(1)), 0);
}

TEST(ViewFramesTest, DeleteAsksAndKeepsOneFrame)
{
    Fixture f(12, 8, 3);
    markFrames(f);
    f.v().GoTo(2);
    f.v().OnCommand(Cmd::kDeleteFrame); // cancelled
    EXPECT_EQ(f.host.questions.at(0), "Delete? |Delete the currently selected frames? ");
    EXPECT_EQ(f.doc.GetFrameCount(), 3u);
    // confirmAnswers is used up one answer per question; with none queued, the question counts as
    // declined.
    f.host.confirmAnswers = {true};
    f.v().OnCommand(Cmd::kDeleteFrame);
    EXPECT_EQ(f.doc.GetFrameCount(), 2u);
    EXPECT_EQ(f.v().GetCurrentFrame(), 1u); // was the last one
    EXPECT_EQ(f.host.previewLimit, 2);
    // Undo puts the picture back in front of the frame now current.
    f.v().OnCommand(Cmd::kUndo);
    // The frame comes back at the current index 1, not at its old index 2, so the marks now run 0,
    // 2, 1.
    EXPECT_EQ(f.doc.GetFrameCount(), 3u);
    EXPECT_EQ(markOf(f.current()), 2);
    EXPECT_EQ(markOf(f.frame(2)), 1);
    f.v().OnCommand(Cmd::kRedo);
    EXPECT_EQ(f.doc.GetFrameCount(), 2u);
    EXPECT_EQ(markOf(f.current()), 1);

    // The last remaining frame is not removed: Delete whitens it and the count stays 1.
    Fixture one;
    one.current().SetPixel(1, 1, false);
    one.host.confirmAnswers = {true};
    one.v().OnCommand(Cmd::kDeleteFrame);
    EXPECT_EQ(one.doc.GetFrameCount(), 1u);
    EXPECT_TRUE(one.current().GetPixel(1, 1));
}

TEST(ViewFramesTest, ClearUndoGivesBackThePictureNotTheDelay)
{
    Fixture f(12, 8, 2);
    markFrames(f);
    f.doc.SetFrameDelay(1, 9);
    f.v().GoTo(1);
    f.v().OnCommand(Cmd::kClearFrame);
    EXPECT_EQ(f.host.questions.at(0), "ﾌﾚｰﾑｸﾘｱ|このﾌﾚｰﾑをｸﾘｱします。よろしいですか？");
    EXPECT_EQ(markOf(f.current()), 1);
    f.host.confirmAnswers = {true};
    f.v().OnCommand(Cmd::kClearFrame);
    EXPECT_EQ(f.doc.GetFrameCount(), 2u);
    EXPECT_EQ(markOf(f.current()), -1);
    // Clearing resets the delay as well, and the Undo below restores the picture alone: the 9 is
    // not brought back.
    EXPECT_EQ(f.doc.GetFrameDelay(1), 0);
    EXPECT_EQ(f.host.delay, 0);
    f.v().OnCommand(Cmd::kUndo);
    EXPECT_EQ(markOf(f.current()), 1);
    EXPECT_EQ(f.doc.GetFrameDelay(1), 0);
    EXPECT_EQ(markOf(f.frame(0)), 0);
}

TEST(ViewFramesTest, NeighbourMerge)
{
    Fixture f(8, 8, 3);
    auto row = [&](size_t i, const std::string& pixels) {
        for (int x = 0; x < 8; ++x)
            f.frame(i).SetPixel(x, 2, pixels[static_cast<size_t>(x)] != '#');
    };
    // The eight columns cover every combination of black and white in the previous, current and
    // next frame.
    row(0, "####....");
    row(1, "##..##..");
    row(2, "#.#.#.#.");
    const Picture first = frametest::picture(f.frame(0));
    f.v().OnCommand(Cmd::kNeighbourMerge); // on the first frame: nothing
    EXPECT_EQ(frametest::picture(f.frame(0)), first);
    EXPECT_FALSE(f.v().CanUndo());
    f.v().GoTo(2);
    f.v().OnCommand(Cmd::kNeighbourMerge); // on the last: nothing
    EXPECT_FALSE(f.v().CanUndo());

    f.v().GoTo(1);
    f.doc.SetModifiedFlag(false);
    f.v().OnCommand(Cmd::kNeighbourMerge);
    // Black pixels of the current frame stay. A white one turns black only where the previous
    // frame is black and the next white, as in column 3; column 2 (both black) and column 6 (only
    // the next) stay white.
    EXPECT_EQ(f.picture()[2], "##.###..");
    EXPECT_TRUE(f.doc.IsModified());
    f.v().OnCommand(Cmd::kUndo);
    EXPECT_EQ(f.picture()[2], "##..##..");
}

TEST(ViewFramesTest, AFrameMoveStampsTheFloatingSelectionFirst)
{
    Fixture f(12, 8, 2);
    f.current().SetPixel(3, 3, false);
    f.v().OnCommand(Cmd::kSelect);
    f.drag({2, 2}, {6, 6});
    EXPECT_TRUE(f.current().GetPixel(3, 3));
    // The selection is stamped before the index changes, so the pixel lands in the frame it was
    // lifted from and not in the new current one.
    f.v().OnCommand(Cmd::kNextFrame);
    EXPECT_FALSE(f.frame(0).GetPixel(3, 3));
    EXPECT_TRUE(f.frame(1).GetPixel(3, 3));
    EXPECT_FALSE(f.v().GetSelection().IsFloating());
}

TEST(ViewFramesTest, ImportInsertsBeforeTheCurrentFrame)
{
    Fixture f(24, 10, 3);
    markFrames(f);
    f.v().GoTo(1);
    f.v().SetButtonWidth(B::Left, 1);
    f.click({20, 8});
    f.host.files = {frametest::dataFile("pmr/two_frames_24x10.pmr"), frametest::dataFile("pmr/missing.pmr")};
    f.v().OnCommand(Cmd::kImport);
    EXPECT_EQ(f.host.fileRequests.at(0), "pmr|ext Files (*.pmr)|*.pmr|All Files (*.*)|*.*||");
    EXPECT_EQ(f.doc.GetFrameCount(), 5u);
    EXPECT_EQ(f.host.previewLimit, 5);
    EXPECT_EQ(frametest::picture(f.frame(1)), [] {
        CFrameBitmap expected(24, 10);
        frametest::fillPattern(expected, frametest::fixtureFrame1);
        return frametest::picture(expected);
    }());
    // Two imported frames went in at index 1, so the old frame 1 is now at 1 + 2 = 3.
    EXPECT_EQ(markOf(f.frame(3)), 1);
    // The current index now names an imported frame: undo must not paint
    // the old picture over it.
    EXPECT_FALSE(f.v().CanUndo());

    // Takes the second file of the list: a failed import gives one message naming the path and
    // leaves the frame count alone.
    f.v().OnCommand(Cmd::kImport);
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_NE(f.host.messages[0].find("missing.pmr"), std::string::npos);
    EXPECT_EQ(f.doc.GetFrameCount(), 5u);
}

} // namespace
