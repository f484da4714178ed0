/*
 * Plays back, jumps through and rescales a short recording of the ball scene, and checks what
 * listeners, scene settings and frame buffer report. The fixture records frames 1 to 10 once, and
 * the tests then move the visible frame or change ranges and rates on that recording. Two ways of
 * counting meet here: the scene and the engine's ranges count from 0, while the buffer counts from
 * 1 and keeps 0 for the live frame, so index 3 is frame 4. Playback can run to its end inside the
 * call or go on after it returns, and the second kind needs waiting and locking.
 */
#include "runtime/tests/RuntimeTestSupport.h"
#include "runtime/tests/TestRenderer.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/HasBufferedPReal.h"
#include "base/core/errors/QXException.h"
#include "events/RuntimeEngineRanges.h"
#include "runtime/RuntimeCreators.h"
#include "scene/model/document/EngineData.h"
#include "scene/model/services/TriggeredEventInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using runtimetest::EngineFixture;
using runtimetest::EventLog;
using runtimetest::Journal;
using runtimetest::ToolEngineScope;

// Records the number of the frame it is recorded in; notes what frames
// give back to it.
class FrameStamp : public HasBufferedPReal {
public:
    // The counter rises before it is stored, so the first recording gives 1 and later frames hold
    // larger values. The jump test relies on that rise to tell frames apart.
    void fillBufferedValue(float& out) override { out = static_cast<float>(++recorded); }
    void applyBufferedValue(const float& value) override { applied.push_back(value); }

    int recorded = 0;
    std::vector<float> applied;
};

// Notes the published visible frame index at every frame-buffer event.
class ShownFrames : public FrameBufferEventListener {
public:
    // Registers itself and leaves in the destructor, so the engine must outlive it. Only events
    // from its construction on are noted, which is why the tests jump to their start position
    // first.
    explicit ShownFrames(RuntimeEngine& engine) : m_engine(engine) { engine.addFrameBufferListener(this); }
    ~ShownFrames() override { m_engine.removeFrameBufferListener(this); }
    void onFrameBufferChanged() override
    {
        // Playback that was started without waiting fires this event while the test thread is
        // reading the list, so both sides take the lock.
        std::lock_guard<std::mutex> guard(m_lock);
        m_frames.push_back(m_engine.getFrameIndices().currentFrameIndex);
    }
    // Returns a copy made under the lock; a reference would let the caller read while another
    // event appends.
    std::vector<int> frames() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_frames;
    }

private:
    RuntimeEngine& m_engine;
    mutable std::mutex m_lock;
    std::vector<int> m_frames;
};

// An engine with the ball scene and frames 1 to 10 recorded (120 Hz
// simulation, 60 frames per second).
class PlaybackTest : public ::testing::Test {
protected:
    // The journal is declared before the tools, which take it here, and the tools before the
    // fixture, so both exist when the engine is made.
    PlaybackTest() : tools(journal)
    {
        engine = fixture.engine.get();
        frames = engine->getFrameBuffer();
        // Must come before the ticks: the stamp is meant to have a value in the recorded frames
        // from the first one on.
        frames->registerPReal(&stamp);
        engine->runTicks(kRecordedTicks);
    }

    // At 120 ticks and 60 frames a second a frame takes 2 ticks, so 20 ticks record 10 frames.
    static constexpr int kRecordedTicks = 20;
    Journal journal;
    ToolEngineScope tools;
    EngineFixture fixture;
    RuntimeEngine* engine = nullptr;
    FrameBuffer* frames = nullptr;
    FrameStamp stamp;
};

TEST_F(PlaybackTest, TimerTicksPerFrameStepFollowTheRatesAndTheTimeZoomFactor)
{
    struct Case {
        float poseBufferRate;
        float timeZoomFactor;
        float timerRate;
        int ticksPerStep;
    };
    // Ticks per step are timer rate times zoom factor divided by pose buffer rate. The second row
    // gives 60 * 2 / 30 = 4, so its four steps log 16 times f and then s. In the last row the
    // factor 0 counts as 1, which gives 1 tick.
    const Case cases[] = {
        {60.0f, 1.0f, 60.0f, 1},
        {30.0f, 2.0f, 60.0f, 4},
        {30.0f, 1.0f, 120.0f, 4},
        {20.0f, 1.0f, 60.0f, 3},
        {60.0f, 0.0f, 60.0f, 1},
    };
    engine->enablePlaybackLooping(false);
    // Counted from 0, so this means frames 1 to 4 of the buffer.
    engine->setPlaybackRange({0, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticksPerStep);
        frames->setFrameRate(c.poseBufferRate);
        engine->setTimeZoomFactor(c.timeZoomFactor);
        engine->setTimerRate(c.timerRate);
        // Comes before the log is made, so that the event of the jump is not counted among those
        // of the playback.
        engine->goToPlaybackStart();
        EventLog log(*engine);
        // With true as the second argument the call returns only when playback has ended, so the
        // log can be compared at once without waiting.
        engine->startPlayback(true, true);
        // Three steps through frames 1 to 4; the fourth finds the end.
        EXPECT_EQ(log.text(), std::string(4 * c.ticksPerStep, 'f') + "s");
        // Playback stops on the last frame of the range and does not jump back to its start.
        EXPECT_EQ(frames->getVisibleIterator().getFrameNumber(), 4);
        EXPECT_FALSE(engine->isPlayingBack());
        EXPECT_FALSE(engine->isRunning());
    }
}

TEST_F(PlaybackTest, TheEndsOfTheRangeWrapWithLoopingAndStopWithout)
{
    enum class From { start, end };
    struct Case {
        bool forward;
        From from;
        bool looping;
        // The index shown after the first tick.
        int firstIndex;
        // True where the first tick already finds the end of the range with looping off, so
        // exactly one frame-buffer event is expected.
        bool ends;
    };
    // The range 2 to 6 is tried from both ends. Forward from 6 wraps to 2 with looping and stays
    // on 6 without; backward from 2 wraps to 6 or stays on 2. The last two rows start at the far
    // end and just move one step, to 3 and to 5.
    const Case cases[] = {
        {true, From::end, true, 2, false},
        {true, From::end, false, 6, true},
        {false, From::start, true, 6, false},
        {false, From::start, false, 2, true},
        {true, From::start, false, 3, false},
        {false, From::end, true, 5, false},
    };
    engine->setPlaybackRange({2, 6});
    // Equal to the recording's 60 frames per second, so one tick is one step and the first event
    // already shows the new index.
    engine->setTimerRate(60.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.forward) + " " + std::to_string(c.looping) + " " +
                     std::to_string(c.firstIndex));
        engine->enablePlaybackLooping(c.looping);
        if (c.from == From::start)
            engine->goToPlaybackStart();
        else
            engine->goToPlaybackEnd();
        EventLog log(*engine);
        ShownFrames shown(*engine);
        // With false the call returns while playback goes on, so the test must wait for the first
        // event before it stops the engine.
        engine->startPlayback(c.forward, false);
        ASSERT_TRUE(log.waitFor([&] { return !shown.frames().empty(); }));
        engine->stop();
        EXPECT_EQ(shown.frames().front(), c.firstIndex);
        // One stop event in all, also in the rows where playback ends by itself and stop() is
        // called on top of that.
        EXPECT_EQ(log.stops.load(), 1);
        EXPECT_FALSE(engine->isPlayingBack());
        // In the other rows further ticks may arrive before stop() takes effect, so their number
        // of events is left open and only the first index is checked.
        if (c.ends) {
            EXPECT_EQ(shown.frames().size(), 1u);
        }
    }
}

TEST_F(PlaybackTest, JumpsApplyTheFrameOnlyWhileSimulatingAndNeverOnTheLiveFrame)
{
    engine->goToFrame(3);
    ASSERT_EQ(frames->getVisibleIterator().getFrameNumber(), 3);
    ASSERT_FALSE(stamp.applied.empty());
    // The value given back for frame 3, kept for comparison: frame 1 was recorded earlier and must
    // give back a smaller one.
    const float third = stamp.applied.back();
    engine->goToFirstFrame();
    EXPECT_LT(stamp.applied.back(), third);
    const std::size_t applied = stamp.applied.size();
    // Frame 0 is the live frame. The visible position moves there, but no recorded value may be
    // written over the live state, so the count of applied values stays the same.
    engine->goToFrame(0);
    EXPECT_EQ(frames->getVisibleIterator().getFrameNumber(), 0);
    EXPECT_EQ(stamp.applied.size(), applied);

    // Takes the world below SIMULATING. The assertion after it guards the order of the
    // enumeration, on which the rest of the test depends.
    engine->getWorld()->setSimulationState(World::PREPARED);
    ASSERT_LT(engine->getWorld()->getSimulationState(), World::SIMULATING);
    // The jump still moves the visible frame to 5, yet gives nothing back to the stamp.
    engine->goToFrame(5);
    EXPECT_EQ(frames->getVisibleIterator().getFrameNumber(), 5);
    EXPECT_EQ(stamp.applied.size(), applied);
}

TEST_F(PlaybackTest, JumpsToTheFirstLastAndAnyFrameRefreshTheToolAndThoseToTheRangeDoNot)
{
    struct Case {
        const char* name;
        std::function<void()> jump;
        int frame;
        bool refreshes;
    };
    engine->setPlaybackRange({3, 5});
    // The count includes the live frame 0, so the last frame number is one less: 11 frames end at
    // number 10.
    const int last = frames->getNumFrames() - 1;
    // The range set above is 3 to 5 counted from 0, so its ends are frames 4 and 6, while
    // goToFrame takes a frame number as it stands.
    const Case cases[] = {
        {"first", [&] { engine->goToFirstFrame(); }, 1, true},
        {"last", [&] { engine->goToLastFrame(); }, last, true},
        {"frame", [&] { engine->goToFrame(2); }, 2, true},
        {"start", [&] { engine->goToPlaybackStart(); }, 4, false},
        {"end", [&] { engine->goToPlaybackEnd(); }, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only the entries of the coming jump, so the count of refreshes is either 1 or 0.
        journal.clear();
        c.jump();
        EXPECT_EQ(frames->getVisibleIterator().getFrameNumber(), c.frame);
        EXPECT_EQ(engine->getFrameIndices().currentFrameIndex, c.frame - 1);
        const auto entries = journal.entries();
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "refresh tool"), c.refreshes ? 1 : 0);
    }
}

TEST_F(PlaybackTest, PlaybackRangesAreZeroBasedInTheSceneAndFrameNumbersInTheBuffer)
{
    // A reference into the scene, so the checks below read the current settings after each call.
    const QXData::EngineData& settings = engine->getWorld()->getScene().getEngine();
    engine->setPlaybackRange({0, 0});
    EXPECT_EQ(frames->getPlaybackStart(), 1);
    EXPECT_EQ(frames->getPlaybackEnd(), 1);
    EXPECT_EQ(settings.m_playbackRange, QX::Range<int>(0, 0));

    engine->setPlaybackEndFrame(7);
    // The scene keeps -1 as given, while the buffer, where it would become frame 0, holds the
    // start at frame 1. The indices reported by the engine follow the buffer and give 0.
    engine->setPlaybackStartFrame(-1);
    EXPECT_EQ(frames->getPlaybackStart(), 1);
    EXPECT_EQ(frames->getPlaybackEnd(), 8);
    EXPECT_EQ(settings.m_playbackRange, QX::Range<int>(-1, 7));
    EXPECT_EQ(engine->getFrameIndices().playbackStartIndex, 0);
    EXPECT_EQ(engine->getFrameIndices().playbackEndIndex, 7);

    engine->setSaveRange({4, 9});
    // Replaces only the start: the range 4 to 9 becomes 2 to 9. The playback end in the buffer
    // stays at 8, so the two ranges do not disturb each other.
    engine->setSaveStartFrame(2);
    EXPECT_EQ(engine->getSaveRange(), std::make_pair(2, 9));
    EXPECT_EQ(frames->getPlaybackEnd(), 8);

    engine->setUsePlaybackRange(true);
    engine->setUseSaveRange(false);
    EXPECT_TRUE(engine->usesPlaybackRange());
    EXPECT_FALSE(engine->usesSaveRange());
    // Clearing the recording resets the save range to 0, 0 but keeps the playback range, including
    // its start of -1.
    engine->clearRecording();
    EXPECT_EQ(settings.m_playbackRange, QX::Range<int>(-1, 7));
    EXPECT_EQ(settings.m_saveRange, QX::Range<int>(0, 0));
}

TEST_F(PlaybackTest, ThePoseBufferRateIsLimitedToTheSimulationRateAndKeptPositive)
{
    // The stored rate is checked in two places, the engine and the scene's settings, which must
    // not drift apart. A request of 240 ends as 120 in both, and 0 ends as 1.
    struct Case {
        float rate;
        float stored;
    };
    // The ball scene simulates at 120 Hz and records at 60.
    const Case cases[] = {
        {240.0f, 120.0f},
        {30.0f, 30.0f},
        {0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        engine->setPosBufferFrameRate(c.rate);
        EXPECT_FLOAT_EQ(engine->getPosBufferFrameRate(), c.stored);
        EXPECT_FLOAT_EQ(engine->getWorld()->getScene().getEngine().m_posBufferFrameRate, c.stored);
    }
}

TEST_F(PlaybackTest, ANewPoseBufferRateMovesTheEventsFramesWithIt)
{
    QXData::SceneData& scene = engine->getWorld()->getScene();
    QXData::CharacterData* ball = scene.findCharacter("Ball");
    ASSERT_NE(ball, nullptr);
    // One kind that keeps its frame numbers and one that keeps plain frames.
    for (int kind : {QXData::TriggeredEventInterface::TRANSITION, QXData::TriggeredEventInterface::DESIRED_POSE}) {
        // Frames 10 to 40 at the scene's 60 frames per second are the starting point for the
        // scaling below.
        auto event = scene.createEvent(kind, 10, 40, 0, ball);
        ASSERT_NE(event, nullptr) << kind;
        // Hands the event over to the scene; the local pointer is empty afterwards, so later
        // checks go through getEvents().
        scene.addEvent(std::move(event));
    }
    ASSERT_EQ(scene.getEvents().size(), 2u);
    // Start and end are the frames expected after the rate is set. Each step scales from the rate
    // before it: 60 to 30 halves 10 and 40 to 5 and 20, 30 to 120 makes them 20 and 80, and 120 to
    // 90 makes them 15 and 60. The steps therefore cannot be reordered.
    struct Step {
        float rate;
        int start;
        int end;
    };
    // From the ball scene's 60 frames per second; the simulation runs at 120.
    const Step steps[] = {
        {30.0f, 5, 20},
        // The same rate, or one within the tolerance, moves nothing.
        {30.0f, 5, 20},
        {30.000001f, 5, 20},
        // Limited to 120 first, then scaled from 30.
        {240.0f, 20, 80},
        {90.0f, 15, 60},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.rate);
        engine->setPosBufferFrameRate(step.rate);
        for (const auto& event : scene.getEvents()) {
            EXPECT_EQ(event->getStartFrameNumber(), step.start) << event->getEventType();
            EXPECT_EQ(event->getEndFrameNumber(), step.end) << event->getEventType();
        }
    }
}

TEST_F(PlaybackTest, TimeZoomFactorZeroBecomesOneAndANegativeFactorIsRefused)
{
    engine->setTimeZoomFactor(2.5f);
    EXPECT_FLOAT_EQ(engine->getTimeZoomFactor(), 2.5f);
    engine->setTimeZoomFactor(0.0f);
    EXPECT_FLOAT_EQ(engine->getTimeZoomFactor(), 1.0f);
    // A value other than 1 is set first, so the check after the throw can tell that the old factor
    // was kept and not reset.
    engine->setTimeZoomFactor(0.5f);
    EXPECT_THROW(engine->setTimeZoomFactor(-1.0f), QXException);
    EXPECT_FLOAT_EQ(engine->getTimeZoomFactor(), 0.5f);
}

TEST_F(PlaybackTest, TheEngineIsTheInstalledRangesInterfaceWhileItExists)
{
    EXPECT_EQ(RuntimeEngineRanges::getInstance(), engine);
    // The calls go through the interface, so its overrides are tested. Setting the start to index
    // 2 must show in the buffer as frame 3.
    RuntimeEngineRanges& ranges = *engine;
    ranges.setPlaybackStartFrame(2);
    ranges.setPlaybackEndFrame(4);
    EXPECT_EQ(ranges.getPlaybackStartFrame(), 2);
    EXPECT_EQ(ranges.getPlaybackEndFrame(), 4);
    EXPECT_EQ(frames->getPlaybackStart(), 3);
    // Destroys the engine before the fixture ends. The raw pointers engine and frames and the
    // reference ranges dangle from here on, so only the static getter may still be used.
    fixture.engine.reset();
    EXPECT_EQ(RuntimeEngineRanges::getInstance(), nullptr);
}

} // namespace

#include "base/core/commands/CommandHistory.h"
#include "events/commands/SetPlaybackEndFrameCommand.h"
#include "events/commands/SetPlaybackStartFrameCommand.h"
#include "events/commands/SetSaveEndFrameCommand.h"
#include "events/commands/SetSaveStartFrameCommand.h"

namespace {

TEST_F(PlaybackTest, TheRangeCommandsChangeTheEngineAndTheirUndoRestoresIt)
{
    const QXData::EngineData& settings = engine->getWorld()->getScene().getEngine();
    engine->setPlaybackRange({1, 8});
    engine->setSaveRange({0, 9});
    // The four commands are all made before the first one runs, each with a new value for one end
    // of one range.
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<Commands::SetPlaybackStartFrameCommand>(*engine, 3));
    commands.push_back(std::make_unique<Commands::SetPlaybackEndFrameCommand>(*engine, 6));
    commands.push_back(std::make_unique<Commands::SetSaveStartFrameCommand>(*engine, 2));
    commands.push_back(std::make_unique<Commands::SetSaveEndFrameCommand>(*engine, 5));
    for (auto& command : commands)
        command->execute();
    EXPECT_EQ(settings.m_playbackRange, QX::Range<int>(3, 6));
    // The buffer follows with frame numbers: range 3 to 6 becomes frames 4 to 7.
    EXPECT_EQ(frames->getPlaybackStart(), 4);
    EXPECT_EQ(frames->getPlaybackEnd(), 7);
    EXPECT_EQ(engine->getSaveRange(), std::make_pair(2, 5));
    // Undone from last to first, so each undo meets the state that its own execute left.
    for (auto command = commands.rbegin(); command != commands.rend(); ++command)
        (*command)->undo();
    EXPECT_EQ(settings.m_playbackRange, QX::Range<int>(1, 8));
    EXPECT_EQ(frames->getPlaybackStart(), 2);
    EXPECT_EQ(frames->getPlaybackEnd(), 9);
    EXPECT_EQ(engine->getSaveRange(), std::make_pair(0, 9));
}

TEST_F(PlaybackTest, TheHistoryRunsARangeCommandOnceAndKeepsNoUndoForIt)
{
    CommandHistory history;
    engine->setPlaybackRange({1, 8});
    // Submitting also executes the command: the start becomes index 4, frame 5 in the buffer.
    history.submit(std::make_unique<Commands::SetPlaybackStartFrameCommand>(*engine, 4));
    EXPECT_EQ(engine->getPlaybackStartFrame(), 4);
    EXPECT_EQ(frames->getPlaybackStart(), 5);
    // The history offers no undo for it, although the command's own undo() works when called
    // directly, as the test above shows.
    EXPECT_FALSE(history.canUndo());
}

} // namespace
