#include "runtime/tests/RuntimeTestSupport.h"

#include "base/core/threads/EngineLock.h"
#include "base/core/errors/QXException.h"
#include "runtime/EvolveEngineFlags.h"
#include "runtime/FrameBufferEventListener.h"
#include "platform/os/Event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>

using runtimetest::EventLog;
using runtimetest::kTimeOut;

namespace {

class RuntimeEngineThreadTest : public ::testing::Test, public runtimetest::EngineFixture {
protected:
    static int count(const std::string& text, char what) { return int(std::count(text.begin(), text.end(), what)); }
};

TEST_F(RuntimeEngineThreadTest, AStopFromAnotherThreadEndsATimerRun)
{
    engine->setTimerRate(60);
    engine->prepareSimulation(true);
    engine->setNumTicksToRun(0);
    EventLog log(*engine);
    engine->runSimulation(false);
    ASSERT_TRUE(log.waitFor([&] { return count(log.text(), 't') >= 3; }));

    auto stopped = std::async(std::launch::async, [&] { engine->stop(); });
    ASSERT_EQ(std::future_status::ready, stopped.wait_for(kTimeOut));
    EXPECT_FALSE(engine->isRunning());
    EXPECT_FALSE(engine->isSimulating());
    EXPECT_EQ(1, log.stops.load());
    const std::string afterStop = log.text();
    EXPECT_EQ('s', afterStop.back()) << "nothing ticks after the stop";
}

TEST_F(RuntimeEngineThreadTest, AStopFromInsideATickEndsTheRunOnce)
{
    // One physics tick a timer tick.
    engine->setTimerRate(120);
    engine->prepareSimulation(true);
    engine->setNumTicksToRun(0);
    EventLog log(*engine);
    int ticks = 0;
    log.onTick = [&] {
        if (++ticks == 3)
            engine->stop();
    };
    engine->runSimulation(false);
    ASSERT_TRUE(log.waitFor([&] { return log.stops.load() == 1; }));
    engine->stop();
    EXPECT_EQ(3, ticks);
    EXPECT_EQ(1, log.stops.load());
    EXPECT_FALSE(engine->isRunning());
}

TEST_F(RuntimeEngineThreadTest, ABlockingTimerRunReturnsWhenAnotherThreadStopsIt)
{
    engine->setTimerRate(30);
    engine->prepareSimulation(true);
    engine->setNumTicksToRun(0);
    EventLog log(*engine);
    auto run = std::async(std::launch::async, [&] { engine->runSimulation(true); });
    ASSERT_TRUE(log.waitFor([&] { return count(log.text(), 't') >= 2; }));
    engine->stop();
    ASSERT_EQ(std::future_status::ready, run.wait_for(kTimeOut));
    EXPECT_EQ(1, log.stops.load());
}

TEST_F(RuntimeEngineThreadTest, ABackToBackRunEndsWhenAnotherThreadStopsIt)
{
    engine->setTimerRate(120);
    engine->prepareSimulation(true);
    engine->setNumTicksToRun(1000000);
    EventLog log(*engine);
    auto run = std::async(std::launch::async, [&] { engine->runSimulation(true); });
    ASSERT_TRUE(log.waitFor([&] { return count(log.text(), 't') >= 2; }));
    engine->stop();
    ASSERT_EQ(std::future_status::ready, run.wait_for(kTimeOut));
    EXPECT_LT(engine->getTickCount(), 1000000);
}

// Posing steps hold the engine lock, as the pose tool's do, while another
// thread runs physics ticks: one physics world at a time.
TEST_F(RuntimeEngineThreadTest, TicksOnASecondThreadWaitForThePosingStepsOfAPoseToolRun)
{
    EventLog log(*engine);
    engine->beginPoseToolRun();
    EXPECT_TRUE(engine->isRunning());
    EXPECT_FALSE(engine->isPrepared());
    EXPECT_EQ(World::PHYSICAL, engine->getWorld()->getSimulationState());

    std::atomic<bool> go{false};
    auto ticking = std::async(std::launch::async, [&] {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < 20; ++i)
            engine->tickPhysics();
    });
    go = true;
    for (int i = 0; i < 20; ++i) {
        CriticalSection::Scope engineLock(getEngineLock());
        engine->getPhysicsAdapter().stepCollisionOnly();
    }
    ASSERT_EQ(std::future_status::ready, ticking.wait_for(kTimeOut));
    EXPECT_EQ(20, engine->getTickCount());

    engine->stop();
    EXPECT_EQ(1, log.stops.load()) << "a pose-tool run stops like a timer run";
    EXPECT_FALSE(engine->isRunning());
}

TEST_F(RuntimeEngineThreadTest, APoseToolRunIsRefusedWhileAnEvolutionRuns)
{
    engine->setTimerRate(120);
    engine->runTicks(4);
    const int state = engine->getWorld()->getSimulationState();
    const int recorded = engine->getFrameBuffer()->getRecordIterator().getFrameNumber();

    EvolveEngineFlags::running = true;
    EXPECT_THROW(engine->beginPoseToolRun(), QXException);
    EvolveEngineFlags::running = false;
    EXPECT_FALSE(engine->isRunning());
    EXPECT_TRUE(engine->isPrepared());
    EXPECT_EQ(state, engine->getWorld()->getSimulationState());
    EXPECT_EQ(recorded, engine->getFrameBuffer()->getRecordIterator().getFrameNumber());

    engine->beginPoseToolRun();
    EXPECT_TRUE(engine->isRunning());
    engine->stop();
}

// The indices are published from any thread, reading the playback range
// under the renderer lock; the range's setters change it under that lock.
TEST_F(RuntimeEngineThreadTest, ThePlaybackRangeChangesWhileAnotherThreadPublishesTheIndices)
{
    constexpr int kRangeChanges = 200;
    engine->setTimerRate(120);
    engine->runTicks(8);
    std::atomic<bool> done{false};
    std::thread publisher([&] {
        while (!done)
            engine->updateFrameIndices();
    });
    for (int i = 0; i < kRangeChanges; ++i) {
        engine->setPlaybackStartFrame(i % 3);
        engine->setPlaybackEndFrame(4 + i % 4);
        engine->setPlaybackRange({i % 2, 5 + i % 3});
    }
    done = true;
    publisher.join();

    const RuntimeEngine::FrameIndices indices = engine->getFrameIndices();
    EXPECT_EQ((kRangeChanges - 1) % 2, indices.playbackStartIndex);
    EXPECT_EQ(5 + (kRangeChanges - 1) % 3, indices.playbackEndIndex);
}

// While an evolution's stop waits for its thread, timer ticks simulate but
// skip their display work.
TEST_F(RuntimeEngineThreadTest, TimerTicksSkipTheirDisplayWorkWhileAnEvolutionStops)
{
    engine->setTimerRate(120);
    EventLog log(*engine);
    EvolveEngineFlags::stopRequested = true;
    engine->runTicks(4);
    EvolveEngineFlags::stopRequested = false;
    EXPECT_EQ("rtttts", log.text()) << "no frame-buffer event";
}

// Runs a hook the first time the frame-buffer event fires on another thread
// than the test's: the timer thread, inside its tick, holding the playback
// lock.
class FirstTimerTickHook : public FrameBufferEventListener {
public:
    FirstTimerTickHook(RuntimeEngine& engine, std::function<void()> hook) : m_engine(engine), m_hook(std::move(hook))
    {
        engine.addFrameBufferListener(this);
    }
    ~FirstTimerTickHook() override { m_engine.removeFrameBufferListener(this); }
    void onFrameBufferChanged() override
    {
        if (std::this_thread::get_id() != m_testThread && !m_done.exchange(true))
            m_hook();
    }

private:
    RuntimeEngine& m_engine;
    std::function<void()> m_hook;
    std::thread::id m_testThread = std::this_thread::get_id();
    std::atomic<bool> m_done{false};
};

// A script or a tick listener stops the run from inside a physics tick of
// another thread (the evolution's, a step) while the timer's tick, which
// holds the playback lock, waits for the engine lock that tick holds: the
// stop must not wait for the timer's tick under the engine lock.
TEST_F(RuntimeEngineThreadTest, AStopInsideATickOfAnotherThreadEndsATimerRunWhoseTickWaitsForTheEngineLock)
{
    engine->setTimerRate(60);
    engine->prepareSimulation(true);
    engine->setNumTicksToRun(0);
    EventLog log(*engine);
    platform::os::Event timerInTick{platform::os::Event::Reset::Manual};
    platform::os::Event workerHoldsEngineLock{platform::os::Event::Reset::Manual};
    std::atomic<std::thread::id> worker{};
    FirstTimerTickHook hook(*engine, [&] {
        timerInTick.set();
        if (!workerHoldsEngineLock.waitFor(kTimeOut))
            return;
        // What the tick's next physics tick does: the engine lock after
        // the playback lock.
        CriticalSection::Scope engineLock(getEngineLock());
    });
    log.onTick = [&] {
        if (std::this_thread::get_id() != worker.load())
            return;
        workerHoldsEngineLock.set();
        engine->stop();
    };
    engine->runSimulation(false);
    ASSERT_TRUE(timerInTick.waitFor(kTimeOut));

    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread ticking([&] {
        worker = std::this_thread::get_id();
        engine->tickPhysics();
        done.set_value();
    });
    if (finished.wait_for(kTimeOut) != std::future_status::ready) {
        ticking.detach();
        FAIL() << "the stop inside the tick waited for the timer's tick";
    }
    ticking.join();
    EXPECT_FALSE(engine->isRunning());
    EXPECT_FALSE(engine->isSimulating());
    EXPECT_EQ(1, log.stops.load()) << "the stop event fired once the engine lock was let go";
    const std::string afterStop = log.text();
    engine->stop();
    EXPECT_EQ(1, log.stops.load());
    EXPECT_EQ(afterStop, log.text()) << "nothing ticks after the stop";
}

} // namespace
