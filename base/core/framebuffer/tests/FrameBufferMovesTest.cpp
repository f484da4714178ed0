// Moving iterators: steps, jumps, playback-range steps, the record
// iterator's seek, the cursor copies and the guard.

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/FrameBufferIteratorGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stores the frame number the iterator reports at the moment of each call, so a test can check the
// order and the number of calls as well as the final position. Ticks and moves go into separate
// lists, which lets a test show that a move is not also reported as a tick.
class Listener : public FrameBufferTickEventListener, public FrameBufferPlaybackEventListener {
public:
    void onFrameBufferTick(FrameBufferIterator* iterator) override { ticks.push_back(iterator->getFrameNumber()); }
    void onFrameBufferMoved(FrameBufferIterator* iterator) override { moves.push_back(iterator->getFrameNumber()); }
    std::vector<int> ticks;
    std::vector<int> moves;
};

// A buffer holding frames 0 to 6.
class FrameBufferMovesTest : public ::testing::Test {
protected:
    // The record iterator starts on the live frame, number 0, so six recordings add frames 1 to 6
    // and leave it standing on 6. No object is registered, so these tests deal in positions only.
    void SetUp() override
    {
        for (int i = 0; i < 6; ++i)
            buffer.getRecordIterator().recordNextFrame();
    }

    FrameBuffer buffer;
};

enum class Move {
    GoToFrame,
    Forward,
    Back,
    Start,
    StartAndStep,
    Last,
    PlaybackStart,
    PlaybackEnd,
    RangeForward,
    RangeBackward
};

// One row of the move table. A move that returns nothing has `result` true, because the loop
// presets its own result to true.
struct MoveCase {
    const char* name;
    int from;
    Move move;
    int argument; // the frame number of GoToFrame
    int rangeStart;
    int rangeEnd;
    bool looping;
    bool result; // of the moves that answer
    int frame;
    int told; // playback listener calls
};

// The range and looping settings belong to the buffer and outlive a row, so each row sets them
// again before it moves.
TEST_F(FrameBufferMovesTest, MovesAndPlaybackRangeStepsFollowTheFrameNumbers)
{
    // Jumps are limited to the frames that exist: 99 lands on 6 and -3 on 0, and a jump to the
    // current frame still tells once. Start and step tells twice, for frame 0 and then frame 1. At
    // or past the range end a forward step wraps to the start or is refused; before the start it
    // simply steps, 0 to 1. A backward step at or before the start wraps to the end or is refused,
    // and one from beyond the end steps by one, 6 to 5.
    const MoveCase cases[] = {
        {"jump to a frame", 2, Move::GoToFrame, 5, 1, 1, true, true, 5, 1},
        {"jump back", 5, Move::GoToFrame, 3, 1, 1, true, true, 3, 1},
        {"jump beyond the last frame", 3, Move::GoToFrame, 99, 1, 1, true, true, 6, 1},
        {"jump to a negative frame", 3, Move::GoToFrame, -3, 1, 1, true, true, 0, 1},
        {"jump to where it stands", 2, Move::GoToFrame, 2, 1, 1, true, true, 2, 1},
        {"forward on the last frame", 6, Move::Forward, 0, 1, 1, true, false, 6, 0},
        {"forward from the live frame", 0, Move::Forward, 0, 1, 1, true, true, 1, 1},
        {"back never reaches the live frame", 1, Move::Back, 0, 1, 1, true, false, 1, 0},
        {"back on the live frame", 0, Move::Back, 0, 1, 1, true, false, 0, 0},
        {"back", 3, Move::Back, 0, 1, 1, true, true, 2, 1},
        {"start", 5, Move::Start, 0, 1, 1, true, true, 0, 1},
        {"start and step", 4, Move::StartAndStep, 0, 1, 1, true, true, 1, 2},
        {"last", 2, Move::Last, 0, 1, 1, true, true, 6, 1},
        {"playback start", 5, Move::PlaybackStart, 0, 2, 4, true, true, 2, 1},
        {"playback end", 1, Move::PlaybackEnd, 0, 2, 4, true, true, 4, 1},
        {"playback end beyond the frames", 1, Move::PlaybackEnd, 0, 2, 40, true, true, 6, 1},
        {"range forward inside", 3, Move::RangeForward, 0, 2, 4, true, true, 4, 1},
        {"range forward at the end, looping", 4, Move::RangeForward, 0, 2, 4, true, true, 2, 1},
        {"range forward at the end, not looping", 4, Move::RangeForward, 0, 2, 4, false, false, 4, 0},
        {"range forward past the end, looping", 6, Move::RangeForward, 0, 2, 4, true, true, 2, 1},
        {"range forward past the end, not looping", 5, Move::RangeForward, 0, 2, 4, false, false, 5, 0},
        {"range forward before the start", 0, Move::RangeForward, 0, 2, 4, false, true, 1, 1},
        {"range forward on the last frame, looping", 6, Move::RangeForward, 0, 2, 40, true, true, 2, 1},
        {"range forward on the last frame, not looping", 6, Move::RangeForward, 0, 2, 40, false, false, 6, 0},
        {"range back inside", 3, Move::RangeBackward, 0, 2, 4, true, true, 2, 1},
        {"range back at the start, looping", 2, Move::RangeBackward, 0, 2, 4, true, true, 4, 1},
        {"range back at the start, not looping", 2, Move::RangeBackward, 0, 2, 4, false, false, 2, 0},
        {"range back before the start, looping", 1, Move::RangeBackward, 0, 2, 4, true, true, 4, 1},
        {"range back on the live frame, not looping", 0, Move::RangeBackward, 0, 2, 4, false, false, 0, 0},
        {"range back past the end", 6, Move::RangeBackward, 0, 2, 4, false, true, 5, 1},
        {"range back with a start of 0 stops at 1", 1, Move::RangeBackward, 0, 0, 4, false, false, 1, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        buffer.setPlaybackRange(c.rangeStart, c.rangeEnd);
        buffer.setLoopingEnabled(c.looping);
        // A new iterator for each row has no listeners left from the row before, whose `Listener`
        // is already gone.
        FrameBufferIterator it(&buffer);
        // The iterator is placed before the listener is added, so this jump does not count towards
        // `told`.
        it.goToFrame(c.from);
        ASSERT_EQ(it.getFrameNumber(), c.from);
        Listener listener;
        it.addPlaybackListener(&listener);
        it.addPlaybackListener(&listener); // a listener added twice hears each move once
        // Construction and the jump above both leave the flag set. It is cleared here so that a
        // true value afterwards can come only from the move under test.
        it.setChanged(false);
        bool result = true;
        switch (c.move) {
        case Move::GoToFrame:
            it.goToFrame(c.argument);
            break;
        case Move::Forward:
            result = it.goOneStepForwardUnbounded();
            break;
        case Move::Back:
            result = it.goOneStepBack();
            break;
        case Move::Start:
            it.goToStart();
            break;
        case Move::StartAndStep:
            result = it.goToStartAndStep();
            break;
        case Move::Last:
            it.goToLastFrame();
            break;
        case Move::PlaybackStart:
            it.goToPlaybackStart();
            break;
        case Move::PlaybackEnd:
            it.goToPlaybackEnd();
            break;
        case Move::RangeForward:
            result = it.stepForwardInPlaybackRange();
            break;
        case Move::RangeBackward:
            result = it.stepBackwardInPlaybackRange();
            break;
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(it.getFrameNumber(), c.frame);
        EXPECT_EQ(static_cast<int>(listener.moves.size()), c.told);
        // The changed flag and the listener calls go together: a refused step sets no flag and
        // tells no one.
        EXPECT_EQ(it.isChanged(), c.told > 0);
        EXPECT_TRUE(listener.ticks.empty());
    }
}

// Only a start of exactly 0 is replaced. Negative starts, an end before the start and numbers
// beyond the last frame are stored as given, so a move has to limit them when it uses them, as the
// end of 40 in the table above shows.
TEST_F(FrameBufferMovesTest, PlaybackStartZeroBecomesOneAndTheEndIsKept)
{
    struct Case {
        int start;
        int end;
        int storedStart;
    };
    for (const Case c : {Case{0, 5, 1}, Case{3, 2, 3}, Case{-4, 0, -4}, Case{7, 9, 7}}) {
        SCOPED_TRACE(c.start);
        buffer.setPlaybackRange(c.start, c.end);
        EXPECT_EQ(buffer.getPlaybackStart(), c.storedStart);
        EXPECT_EQ(buffer.getPlaybackEnd(), c.end);
        buffer.setPlaybackStart(c.start);
        // One more than the end set before, so the check below cannot pass on the value left by
        // `setPlaybackRange`.
        buffer.setPlaybackEnd(c.end + 1);
        EXPECT_EQ(buffer.getPlaybackStart(), c.storedStart);
        EXPECT_EQ(buffer.getPlaybackEnd(), c.end + 1);
    }
}

// A seek is limited to the frames that exist, 99 to 6 and -4 to 0, and sets the changed flag
// without calling listeners.
TEST_F(FrameBufferMovesTest, SeekMovesTheRecordIteratorQuietlyAndTheVisibleOneOnlyWhenAsked)
{
    struct Case {
        int from;
        int target;
        bool syncVisible;
        int frame;
    };
    const Case cases[] = {
        {6, 3, false, 3}, {6, 3, true, 3},  {1, 5, false, 5}, {2, 99, true, 6},
        {4, -4, true, 0}, {3, 3, false, 3}, {0, 0, true, 0},
    };
    FrameBufferIterator& record = buffer.getRecordIterator();
    FrameBufferIterator& visible = buffer.getVisibleIterator();
    Listener listener;
    record.addPlaybackListener(&listener);
    record.addTickListener(&listener);
    visible.addPlaybackListener(&listener);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.target));
        // This seek takes the visible iterator along too, so the next line has to put it on frame
        // 2 to give each row the same starting point.
        buffer.seekFrame(c.from, true);
        visible.goToFrame(2);
        // The jump to frame 2 was heard, so the list is emptied before the seek under test.
        listener.moves.clear();
        record.setChanged(false);
        buffer.seekFrame(c.target, c.syncVisible);
        EXPECT_EQ(record.getFrameNumber(), c.frame);
        EXPECT_EQ(visible.getFrameNumber(), c.syncVisible ? c.frame : 2);
        // Holds for the row from 3 to 3 as well: a seek marks the iterator as changed even when
        // its number stays the same.
        EXPECT_TRUE(record.isChanged());
        EXPECT_TRUE(listener.moves.empty());
        EXPECT_TRUE(listener.ticks.empty());
    }
}

TEST_F(FrameBufferMovesTest, CursorCopiesMoveOnlyThePosition)
{
    FrameBufferIterator& record = buffer.getRecordIterator();
    FrameBufferIterator& visible = buffer.getVisibleIterator();
    Listener recordListener;
    Listener visibleListener;
    record.addPlaybackListener(&recordListener);
    visible.addPlaybackListener(&visibleListener);
    record.goToFrame(5);
    visible.goToFrame(2);
    // The jumps that set up positions 5 and 2 were heard and would hide whether the copies are
    // silent.
    recordListener.moves.clear();
    visibleListener.moves.clear();
    visible.setChanged(false);

    buffer.copyRecordCursorToPlayCursor();
    EXPECT_EQ(visible.getFrameNumber(), 5);
    EXPECT_TRUE(visible.isChanged());
    EXPECT_TRUE(visibleListener.moves.empty());

    // Unlike the copy, this jump is heard, which is why the visible list at the end begins with 1.
    visible.goToFrame(1);
    record.setChanged(false);
    buffer.copyPlayCursorToRecordCursor();
    EXPECT_EQ(record.getFrameNumber(), 1);
    EXPECT_TRUE(record.isChanged());
    EXPECT_TRUE(recordListener.moves.empty());

    // Each keeps its own listeners.
    record.goToFrame(3);
    visible.goToFrame(4);
    EXPECT_EQ(recordListener.moves, std::vector<int>{3});
    // The 5 that came from the cursor copy is absent, so only the two real jumps were reported.
    EXPECT_EQ(visibleListener.moves, (std::vector<int>{1, 4}));
}

TEST_F(FrameBufferMovesTest, TheGuardPutsThePositionBackWithoutTellingListeners)
{
    FrameBufferIterator& record = buffer.getRecordIterator();
    record.goToFrame(4);
    Listener listener;
    record.addPlaybackListener(&listener);
    record.addTickListener(&listener);
    {
        // The guard remembers frame 4 when it is built and puts it back in its destructor, so its
        // position in the scope decides what is restored.
        const FrameBufferIteratorGuard guard(record);
        record.goToStartAndStep();
        record.goOneStepForwardUnbounded();
        EXPECT_EQ(record.getFrameNumber(), 2);
        EXPECT_EQ(listener.moves, (std::vector<int>{0, 1, 2}));
        // Cleared inside the scope, so the true value checked after it must come from the guard's
        // destructor.
        record.setChanged(false);
    }
    EXPECT_EQ(record.getFrameNumber(), 4);
    EXPECT_TRUE(record.isChanged());
    EXPECT_EQ(listener.moves, (std::vector<int>{0, 1, 2})) << "putting back tells no one";
    EXPECT_TRUE(listener.ticks.empty());
    // The listeners stay with the iterator.
    record.goToFrame(6);
    EXPECT_EQ(listener.moves.back(), 6);
}

TEST_F(FrameBufferMovesTest, TheGuardPutsThePositionBackWhenTheScopeThrows)
{
    FrameBufferIterator& visible = buffer.getVisibleIterator();
    visible.goToFrame(3);
    try {
        // Unwinding destroys the guard before the handler runs, so the position is already back on
        // 3 when the exception is caught.
        const FrameBufferIteratorGuard guard(visible);
        visible.goToLastFrame();
        throw std::runtime_error("edit failed");
    } catch (const std::runtime_error&) {
        // The failure is the point of the test; the position is checked below.
    }
    EXPECT_EQ(visible.getFrameNumber(), 3);
}

TEST_F(FrameBufferMovesTest, AdvanceOrAppendStepsInsideAndRecordsPastTheEnd)
{
    FrameBufferIterator cursor(&buffer);
    cursor.goToFrame(4);
    // Frame 5 exists, so this is a plain step and the count stays at 7.
    cursor.advanceOrAppend();
    EXPECT_EQ(5, cursor.getFrameNumber());
    EXPECT_EQ(7, buffer.getNumFrames());
    // The first of these two calls steps from 5 to 6. The second finds no frame 7 and records one,
    // which raises the count to 8.
    cursor.advanceOrAppend();
    cursor.advanceOrAppend();
    EXPECT_EQ(7, cursor.getFrameNumber());
    EXPECT_EQ(8, buffer.getNumFrames());
}

} // namespace
