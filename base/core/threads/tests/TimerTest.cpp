#include "base/core/threads/Timer.h"

#include "platform/os/Event.h"
#include "platform/os/SystemThread.h"
#include "platform/os/ThreadPriority.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

using platform::os::Event;
using platform::os::ThreadPriority;
using namespace std::chrono_literals;

namespace {

// A target whose tick the test chooses; counts its ticks.
class Target : public Tickable {
public:
    std::function<bool(int tickNumber)> onTick = [](int) { return true; };
    std::atomic<int> ticks{0};

    bool tick() override { return onTick(++ticks); }
};

// Runs a blocking call on a thread of its own and tells when it returned.
class Background {
public:
    explicit Background(std::function<void()> call)
    {
        m_thread.start([this, call = std::move(call)] {
            call();
            returned.set();
        });
    }
    ~Background() { m_thread.join(); }

    Event returned{Event::Reset::Manual};

private:
    platform::os::SystemThread m_thread;
};

} // namespace

TEST(Timer, TicksUntilTheTargetAnswersFalse)
{
    for (int lastTick : {1, 5}) {
        SCOPED_TRACE(lastTick);
        Timer timer;
        Target target;
        target.onTick = [&](int n) { return n < lastTick; };
        timer.configure(1, &target, 0);
        Background run([&] { timer.runAndWait(); });
        ASSERT_TRUE(run.returned.waitFor(Patience::kLimit));
        EXPECT_EQ(target.ticks.load(), lastTick);
        EXPECT_FALSE(timer.isRunning());
    }
}

TEST(Timer, WithoutTargetStopsOnItsFirstTick)
{
    Timer timer;
    timer.configure(1, nullptr, 0);
    Background run([&] { timer.runAndWait(); });
    ASSERT_TRUE(run.returned.waitFor(Patience::kLimit));
    EXPECT_FALSE(timer.isRunning());
}

TEST(Timer, StopsFromInsideItsOwnTick)
{
    Timer timer;
    Target target;
    Event stopped(Event::Reset::Manual);
    std::atomic<bool> runningAfterStop{true};
    target.onTick = [&](int n) {
        if (n == 3) {
            timer.stop();
            runningAfterStop = timer.isRunning();
            stopped.set();
            return true; // the stop alone ends the ticking
        }
        return n < 4; // the run after the restart ends on its first tick
    };
    timer.configure(1, &target, 0);
    timer.start();
    ASSERT_TRUE(stopped.waitFor(Patience::kLimit));
    EXPECT_FALSE(runningAfterStop);
    // The timer can be started again and ticks anew.
    Background run([&] { timer.runAndWait(); });
    ASSERT_TRUE(run.returned.waitFor(Patience::kLimit));
    EXPECT_EQ(target.ticks.load(), 4);
}

TEST(Timer, StopFromAnotherThreadWaitsForTheTickInProgress)
{
    Timer timer;
    Target target;
    Event inTick(Event::Reset::Manual);
    Event finishTick(Event::Reset::Manual);
    std::atomic<bool> tickInProgress{false};
    target.onTick = [&](int) {
        tickInProgress = true;
        inTick.set();
        finishTick.wait();
        tickInProgress = false;
        return true;
    };
    timer.configure(1, &target, 0);
    Background run([&] { timer.runAndWait(); });
    ASSERT_TRUE(inTick.waitFor(Patience::kLimit));

    Event stopping(Event::Reset::Manual);
    std::atomic<bool> tickEndedBeforeStopReturned{false};
    std::atomic<int> ticksAtStop{-1};
    Background stopper([&] {
        stopping.set();
        timer.stop();
        tickEndedBeforeStopReturned = !tickInProgress;
        ticksAtStop = target.ticks.load();
    });
    ASSERT_TRUE(stopping.waitFor(Patience::kLimit));
    finishTick.set();
    ASSERT_TRUE(stopper.returned.waitFor(Patience::kLimit));
    EXPECT_TRUE(tickEndedBeforeStopReturned);
    ASSERT_TRUE(run.returned.waitFor(Patience::kLimit)) << "runAndWait returns once another thread stopped the timer";
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(target.ticks.load(), ticksAtStop.load()) << "no tick reaches the target after stop";
}

TEST(Timer, AnIntervalOfZeroIsRefused)
{
    Timer timer;
    Target target;
    timer.configure(0, &target, 0);
    timer.start();
    EXPECT_FALSE(timer.isRunning());
    timer.runAndWait(); // returns at once
    timer.stop();       // does nothing
    EXPECT_EQ(target.ticks.load(), 0);
}

TEST(Timer, StartOnARunningTimerStartsOver)
{
    Timer timer;
    Target target;
    Event ticked(Event::Reset::Automatic);
    target.onTick = [&](int) {
        ticked.set();
        return true;
    };
    timer.configure(1, &target, 0);
    timer.start();
    ASSERT_TRUE(ticked.waitFor(Patience::kLimit));
    timer.start();
    EXPECT_TRUE(timer.isRunning());
    ASSERT_TRUE(ticked.waitFor(Patience::kLimit));
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
}

TEST(Timer, PrioritySettingAppliesToTheTickingThreadFromItsFirstTick)
{
    struct Case {
        int setting;
        std::optional<ThreadPriority> expected; // empty: as the starting thread
    };
    // Raising above normal needs a privilege the test may not have, so only
    // the settings that keep or lower the level are checked.
    const Case cases[] = {
        {0, std::nullopt}, {3, ThreadPriority::Normal}, {4, ThreadPriority::BelowNormal},
        {5, ThreadPriority::Lowest}, {6, std::nullopt}, {-1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Each timer starts from a fresh thread at the test's own level.
        std::atomic<ThreadPriority> first{ThreadPriority::Highest};
        std::atomic<ThreadPriority> later{ThreadPriority::Highest};
        Target target;
        target.onTick = [&](int n) {
            (n == 1 ? first : later) = platform::os::currentThreadPriority();
            return n < 2;
        };
        Timer timer;
        timer.configure(1, &target, c.setting);
        const ThreadPriority starter = platform::os::currentThreadPriority();
        Background run([&] { timer.runAndWait(); });
        ASSERT_TRUE(run.returned.waitFor(Patience::kLimit));
        EXPECT_EQ(first.load(), c.expected.value_or(starter));
        EXPECT_EQ(later.load(), c.expected.value_or(starter));
    }
}

TEST(Timer, DestroyingARunningTimerStopsIt)
{
    Target target;
    Event ticked(Event::Reset::Manual);
    target.onTick = [&](int) {
        ticked.set();
        return true;
    };
    {
        Timer timer;
        timer.configure(1, &target, 0);
        timer.start();
        ASSERT_TRUE(ticked.waitFor(Patience::kLimit));
    }
    // The destructor stopped the clock and ended its thread: a tick after
    // it would have reached a destroyed timer (the sanitizer builds report
    // that) and would change the count.
    const int ticks = target.ticks.load();
    EXPECT_GE(ticks, 1);
}
