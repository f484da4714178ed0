/*
 * Drives the runtime engine through blocking runs, rewinds, stops and failures, and checks ticks,
 * recorded frames, event order and published indices. The tests set a timer rate, sometimes
 * prepare the simulation, then call runTicks and read the results after it returns. Three rates
 * interact: physics ticks per second, pose-buffer frames per second and timer ticks per second.
 * Where order matters, an EventLog collects one letter per event, and the point at which it is
 * attached decides whether the rewind of an unprepared run appears in its text.
 */
#include "runtime/tests/RuntimeTestSupport.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/errors/QXException.h"

#include "tests/support/UserInterfaceFlagScope.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using runtimetest::EventLog;

namespace {

class RuntimeEngineRunTest : public ::testing::Test, public runtimetest::EngineFixture {
protected:
    // The frame buffer's record and visible frames.
    int recordFrame() { return engine->getFrameBuffer()->getRecordIterator().getFrameNumber(); }
    int visibleFrame() { return engine->getFrameBuffer()->getVisibleIterator().getFrameNumber(); }
    // Both rates must be set together, because the number of physics ticks per recorded frame is
    // their quotient. The physics side takes a period, so 120 Hz becomes a time step of 1/120 s,
    // while the frame buffer takes the rate itself.
    void setRates(float simulationRate, float poseBufferRate)
    {
        engine->getPhysicsAdapter().setTimeStep(1.0f / simulationRate);
        engine->getFrameBuffer()->setFrameRate(poseBufferRate);
    }
};

TEST_F(RuntimeEngineRunTest, BlockingRunsTickTheirCountAndRecordAFramePerPoseBufferPeriod)
{
    struct Case {
        int ticks;
        float simulationRate;
        float poseBufferRate;
        int framesRecorded;
    };
    // Frames recorded are ticks divided by ticks per frame, rounded down. At 120/60 a frame takes
    // 2 ticks, so 10 ticks record 5 frames and 9 record 4; at 120/40 it takes 3, so 5 ticks record
    // 1 and the remaining 2 ticks record nothing.
    const Case table[] = {
        {10, 120, 60, 5}, {9, 120, 60, 4}, {12, 120, 30, 3}, {7, 120, 120, 7}, {5, 120, 40, 1}, {6, 240, 60, 1},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::to_string(c.ticks) + " ticks at " + std::to_string(c.simulationRate) + "/" +
                     std::to_string(c.poseBufferRate));
        setRates(c.simulationRate, c.poseBufferRate);
        engine->setTimerRate(120);
        engine->clearRecording();
        // Read after the clearing, so that the expected frame count is relative to this run and
        // not to the frames of the case before.
        const int firstFrame = recordFrame();

        engine->runTicks(c.ticks);
        EXPECT_FALSE(engine->isRunning());
        EXPECT_EQ(c.ticks, engine->getTickCount());
        EXPECT_EQ(firstFrame + c.framesRecorded, recordFrame());
        EXPECT_EQ(recordFrame(), engine->getRecordFrame());
        EXPECT_EQ(recordFrame() + 1, engine->getFrameBuffer()->getNumFrames());
        // The tick count of the run must also reach the engine node of the scene, not just the
        // runtime engine.
        EXPECT_EQ(c.ticks, engine->getWorld()->getScene().getEngine().m_numTicksToRun);
    }
}

TEST_F(RuntimeEngineRunTest, EachTickStepsThePhysicsWorldOnce)
{
    const std::pair<float, int> table[] = {{120.0f, 24}, {240.0f, 10}, {60.0f, 3}};
    for (const auto& [simulationRate, ticks] : table) {
        setRates(simulationRate, 60);
        engine->setTimerRate(120);
        engine->returnToEditing();
        engine->runTicks(ticks);
        EXPECT_EQ(World::SIMULATING, engine->getWorld()->getSimulationState());
        // Simulation time must start from zero for each case, or the sum would show: 24 ticks at
        // 120 Hz give 0.2 s, and the 10 ticks at 240 Hz that follow give about 0.042 s, not 0.242
        // s.
        EXPECT_FLOAT_EQ(ticks / simulationRate, engine->getPhysicsAdapter().getSimulationTime())
            << simulationRate << " Hz";
    }
}

TEST_F(RuntimeEngineRunTest, TimerRunsAsATableOfRates)
{
    // Simulation at 120 Hz recorded at 60 frames per second. Events: t a
    // physics tick, f the end of a timer tick, s the stop.
    struct Case {
        float timerRate;
        int ticks;
        const char* events;
        std::vector<int> visibleSteps; // per timer tick
        bool backToBack;
    };
    // Fractions carry over from one timer tick to the next. At timer rate 100 the physics gains
    // 1.2 ticks a timer tick, reaching 1.2, 2.4, 3.6, 4.8 and 6.0, so the fifth timer tick runs
    // two. The visible frame gains 0.6, reaching 0.6, 1.2, 1.8, 2.4 and 3.0, hence the steps 0, 1,
    // 0, 1, 1. In all rows the stop comes before the end of the last timer tick.
    const Case table[] = {
        // Three physics ticks a timer tick; visible steps 1.5 a tick.
        {40, 6, "tttftttsf", {1, 2}, false},
        // The tick limit inside a timer tick: that tick still moves the
        // visible frame and fires its frame-buffer event; its second
        // visible step finds no recorded frame yet.
        {40, 5, "tttfttsf", {1, 1}, false},
        {60, 4, "ttfttsf", {1, 1}, false},
        // 1.2 physics ticks a timer tick: a period of 10 ms uses the timer
        // even when blocking.
        {100, 6, "tftftftfttsf", {0, 1, 0, 1, 1}, false},
        // Capped at 120: a period of 8 ms runs back to back.
        {240, 4, "tftftftsf", {0, 1, 0, 1}, true},
        {111, 3, "tftftsf", {0, 1, 0}, true},
    };
    for (const Case& c : table) {
        SCOPED_TRACE("timer rate " + std::to_string(c.timerRate) + ", " + std::to_string(c.ticks) + " ticks");
        setRates(120, 60);
        engine->setTimerRate(c.timerRate);
        engine->prepareSimulation(true);
        // Attached after prepareSimulation, so the expected texts hold no 'r' for the rewind.
        EventLog log(*engine);
        // A run shows recording from where it goes on.
        std::vector<int> visible{recordFrame()};

        // Turns the published index back into a frame number by adding one, to match the record
        // frame that seeds the list. The list has no lock, so it is read only after the blocking
        // run has returned and the listener is removed.
        struct Visible : FrameBufferEventListener {
            Visible(RuntimeEngine& engine, std::vector<int>& frames) : engine(engine), frames(frames) {}
            void onFrameBufferChanged() override { frames.push_back(engine.getFrameIndices().currentFrameIndex + 1); }
            RuntimeEngine& engine;
            std::vector<int>& frames;
        } visibleLog(*engine, visible);
        engine->addFrameBufferListener(&visibleLog);

        engine->runTicks(c.ticks);
        engine->removeFrameBufferListener(&visibleLog);

        EXPECT_EQ(c.events, log.text());
        // A back-to-back run ticks on the calling thread, a timed run on another one. The table
        // puts the limit between 111, which still runs back to back, and 100, which does not.
        EXPECT_EQ(c.backToBack, log.tickThread.load() == std::this_thread::get_id());
        EXPECT_EQ(c.timerRate > RuntimeEngine::kMaxTimerRate ? RuntimeEngine::kMaxTimerRate : int(c.timerRate),
                  engine->getTimerRate());
        // One difference per frame-buffer event. A step of 0 therefore means that the event fired
        // without the visible frame moving, and a missing event would make the list too short.
        std::vector<int> steps;
        for (std::size_t i = 1; i < visible.size(); ++i)
            steps.push_back(visible[i] - visible[i - 1]);
        EXPECT_EQ(c.visibleSteps, steps);
        EXPECT_EQ(1, log.stops.load());
        engine->returnToEditing();
    }
}

TEST_F(RuntimeEngineRunTest, ATimerRateOfZeroRunsAtThirtyTicksASecond)
{
    engine->setTimerRate(0);
    // Attached before the engine is prepared, so the log begins with 'r': runTicks rewinds an
    // unprepared engine before its first tick.
    EventLog log(*engine);
    // 120 Hz physics at 30 timer ticks a second: four a timer tick.
    engine->runTicks(8);
    EXPECT_EQ("rttttfttttsf", log.text());
    EXPECT_NE(std::this_thread::get_id(), log.tickThread.load());
}

TEST_F(RuntimeEngineRunTest, ABackToBackRunWithoutATickLimitTicksNothingAndStopsAtOnce)
{
    engine->setTimerRate(120);
    engine->prepareSimulation(true);
    // A count of zero sets no limit. A blocking back-to-back run would then have nothing to end it
    // on the calling thread, so the engine must stop before the first tick and still fire its stop
    // event.
    engine->setNumTicksToRun(0);
    EventLog log(*engine);
    engine->runSimulation(true);
    EXPECT_EQ("s", log.text());
    EXPECT_FALSE(engine->isRunning());
}

TEST_F(RuntimeEngineRunTest, TheStopEventFiresOncePerStoppedRunAndNeverWhenIdle)
{
    EventLog log(*engine);
    engine->stop();
    EXPECT_EQ(0, log.stops.load());

    engine->setTimerRate(120);
    // Reaching the tick limit stops the run by itself, so the one stop event is already counted
    // before stop() is called again.
    engine->runTicks(3);
    EXPECT_EQ(1, log.stops.load());
    engine->stop();
    EXPECT_EQ(1, log.stops.load()) << "a second stop finds nothing running";
}

TEST_F(RuntimeEngineRunTest, ARunAfterStopContinuesRecordingAndOneAfterReturnToEditingStartsAtFrameOne)
{
    engine->setTimerRate(120);
    engine->runTicks(4);
    const int afterFirst = recordFrame();
    EXPECT_TRUE(engine->isPrepared());

    engine->runTicks(4);
    // At 120 Hz and 60 frames per second, 4 ticks record 2 frames. The record frame goes on from
    // the first run, while the tick count starts again and reads 4, not 8.
    EXPECT_EQ(afterFirst + 2, recordFrame()) << "recording goes on after the last recorded frame";
    EXPECT_EQ(4, engine->getTickCount());

    engine->returnToEditing();
    EXPECT_FALSE(engine->isPrepared());
    EventLog log(*engine);
    engine->runTicks(4);
    EXPECT_EQ('r', log.text().front()) << "the run was rewound first";
    // The rewound run stands on frame 1, so its first new frame is 2 and its second is 3. The
    // frames of the two earlier runs are recorded over and not extended.
    EXPECT_EQ(FrameBuffer::kFirstRecordedFrame + 2, recordFrame()) << "recorded again after frame 1";
    EXPECT_LT(recordFrame(), afterFirst + 2);
}

TEST_F(RuntimeEngineRunTest, RewindingBuildsTheWorldForSimulationOnFrameOne)
{
    EventLog log(*engine);
    engine->rewindToStart(true);
    EXPECT_EQ(World::SIMULATING, engine->getWorld()->getSimulationState());
    EXPECT_TRUE(engine->isPrepared());
    EXPECT_EQ(0, engine->getTickCount());
    EXPECT_EQ("r", log.text());
    // An upper bound and not an equality: frame 0 is accepted as well as frame 1, since nothing
    // has been recorded yet.
    EXPECT_LE(recordFrame(), FrameBuffer::kFirstRecordedFrame);

    engine->returnToEditing();
    EXPECT_EQ(World::PREPARED, engine->getWorld()->getSimulationState());
}

TEST_F(RuntimeEngineRunTest, AWorldThatCannotReturnToEditingIsReportedAndTheEngineGoesOn)
{
    // Without the character's pose the World cannot step up to editing.
    engine->getWorld()->getScene().erasePose("Ball");
    testing::internal::CaptureStdout();
    engine->returnToEditing();
    const std::string printed = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the start, so this checks that the output begins
    // with the error line and lets further text follow.
    EXPECT_EQ(0u, printed.rfind(RuntimeEngine::kGraphicsErrorLine, 0)) << printed;
    EXPECT_FALSE(engine->isPrepared());
    EXPECT_FALSE(engine->isRunning());
}

// Frame 0 alone is kept, so the next run records from frame 1 on, starting
// where the first run started.
TEST_F(RuntimeEngineRunTest, ClearingTheRecordingKeepsFrameZeroAlone)
{
    engine->setTimerRate(120);
    engine->runTicks(10);
    // Makes sure there is something to clear; otherwise the checks below would hold without
    // clearRecording doing anything.
    ASSERT_GT(engine->getFrameBuffer()->getNumFrames(), 2);
    engine->clearRecording();
    EXPECT_EQ(1, engine->getFrameBuffer()->getNumFrames());
    EXPECT_EQ(FrameBuffer::kLiveFrame, recordFrame());
    EXPECT_EQ(FrameBuffer::kLiveFrame, visibleFrame());
    const RuntimeEngine::FrameIndices indices = engine->getFrameIndices();
    EXPECT_EQ(0, indices.playbackStartIndex);
    EXPECT_EQ(0, indices.playbackEndIndex);
    EXPECT_EQ(0, indices.lastFrameIndex);
    // Two ticks make one frame at the default rates, and it must become frame 1, directly after
    // the frame that was kept.
    engine->runTicks(2);
    EXPECT_EQ(FrameBuffer::kFirstRecordedFrame, recordFrame());
}

TEST_F(RuntimeEngineRunTest, PublishedIndicesAreFrameNumbersLessOne)
{
    engine->setTimerRate(120);
    engine->runTicks(10);
    const RuntimeEngine::FrameIndices indices = engine->getFrameIndices();
    // The last index is the number of frames less one, whereas the current index is the number of
    // the visible frame less one.
    EXPECT_EQ(engine->getFrameBuffer()->getNumFrames() - 1, indices.lastFrameIndex);
    EXPECT_EQ(visibleFrame() - 1, indices.currentFrameIndex);
}

TEST_F(RuntimeEngineRunTest, ATickOnTheLiveFramePublishesNoNegativeIndex)
{
    engine->setTimerRate(120);
    engine->runTicks(4);
    engine->getFrameBuffer()->getVisibleIterator().goToStart();
    ASSERT_EQ(FrameBuffer::kLiveFrame, visibleFrame());
    // Publishes the indices directly, without a run. From live frame 0 the usual subtraction would
    // give -1, so 0 is expected instead. The expectation reads the visible frame afterwards, so it
    // also holds if this call moves it: frame 1 gives 0 and frame 2 gives 1.
    engine->updateAfterTick();
    const RuntimeEngine::FrameIndices indices = engine->getFrameIndices();
    EXPECT_GE(indices.currentFrameIndex, 0);
    EXPECT_EQ(visibleFrame() > 0 ? visibleFrame() - 1 : 0, indices.currentFrameIndex);
    EXPECT_EQ(engine->getFrameBuffer()->getNumFrames() - 1, indices.lastFrameIndex);
}

// A physics tick that throws: each kind prints its line, with the message
// only while the program runs without its user interface, and ends the run;
// the window is told the line with its message once.
TEST_F(RuntimeEngineRunTest, AnExceptionInATickIsReportedAndStopsTheRun)
{
    struct Case {
        const char* name;
        bool userInterface;
        std::function<void()> thrower;
        std::string line;
        std::string told;
    };
    // The printed line drops the message when the user interface is on, but the text kept for the
    // window does not. A thrown int carries no message, so both texts are the bare line.
    const Case table[] = {
        {"QXException", false, [] { throw QXException("joint torn"); }, "Error during simulation: joint torn\n",
         "Error during simulation: joint torn"},
        {"QXException", true, [] { throw QXException("joint torn"); }, "Error during simulation\n",
         "Error during simulation: joint torn"},
        {"std::runtime_error", false, [] { throw std::runtime_error("no memory"); },
         "Error during simulation: no memory\n", "Error during simulation: no memory"},
        {"std::runtime_error", true, [] { throw std::runtime_error("no memory"); }, "Error during simulation\n",
         "Error during simulation: no memory"},
        {"an int", false, [] { throw 7; }, "Error during simulation\n", "Error during simulation"},
    };
    EXPECT_EQ("", engine->takeRunFailure()) << "nothing failed yet";
    for (const Case& c : table) {
        // The two rates cover both ways of running. At 120 the failing second tick is alone in the
        // second timer tick, on the calling thread; at 60 it is the second physics tick of the
        // first timer tick, on another thread, and the exception must not escape from there.
        for (float timerRate : {120.0f, 60.0f}) {
            SCOPED_TRACE(std::string(c.name) + (c.userInterface ? ", interactive" : "") + " at " +
                         std::to_string(timerRate));
            testsupport::UserInterfaceFlagScope flag(c.userInterface);
            engine->setTimerRate(timerRate);
            engine->prepareSimulation(true);
            EventLog log(*engine);
            int ticks = 0;
            log.onTick = [&] {
                if (++ticks == 2)
                    c.thrower();
            };
            testing::internal::CaptureStdout();
            // The limit of 50 lies far beyond the failing tick, so the stop can only come from the
            // exception.
            engine->runTicks(50);
            const std::string printed = testing::internal::GetCapturedStdout();
            EXPECT_EQ(c.line, printed);
            EXPECT_FALSE(engine->isRunning());
            EXPECT_EQ(2, ticks) << "no tick after the failure";
            EXPECT_EQ(1, log.stops.load());
            EXPECT_EQ('s', log.text().back()) << "the failed timer tick does no display work";
            EXPECT_EQ(c.told, engine->takeRunFailure());
            // Taking the failure also empties it, which leaves the next case with a clean start.
            EXPECT_EQ("", engine->takeRunFailure()) << "told once";
        }
    }
}

TEST_F(RuntimeEngineRunTest, TickListenersOfTheSceneHearEveryTick)
{
    struct Counter : RuntimeEngineEventListener {
        void onRuntimeTick() override { ++ticks; }
        int ticks = 0;
    } counter;
    ASSERT_EQ(engine.get(), RuntimeTickListeners::getInstance());
    RuntimeTickListeners::getInstance()->addRuntimeTickListener(counter);
    // A second registration of the same listener must have no effect: 6 ticks count 6 and not 12,
    // and the single removal below is enough to silence it.
    RuntimeTickListeners::getInstance()->addRuntimeTickListener(counter);
    engine->setTimerRate(120);
    engine->runTicks(6);
    EXPECT_EQ(6, counter.ticks) << "added once";
    RuntimeTickListeners::getInstance()->removeRuntimeTickListener(counter);
    engine->runTicks(2);
    EXPECT_EQ(6, counter.ticks);
}

TEST_F(RuntimeEngineRunTest, TheTimerRateRoundsToTheNearestInteger)
{
    // Halves round up, so 29.5 is stored as 30. The setter does not replace zero by the 30 it runs
    // at, nor does it cap: 120.6 is stored as 121, and a rate above the maximum is lowered only
    // later, on the way into a run.
    const std::pair<float, int> table[] = {{29.5f, 30}, {29.4f, 29}, {0.0f, 0}, {120.6f, 121}};
    for (const auto& [rate, stored] : table) {
        engine->setTimerRate(rate);
        EXPECT_EQ(stored, engine->getTimerRate()) << rate;
    }
}

} // namespace
