/*
 * Runs PeriodicTimer with a 1 ms period and lets its callback report through atomics and an Event,
 * on which the test thread waits with a time limit. A callback that stops its own timer reaches it
 * through a pointer, which has to be set before start(). It calls stop() before it sets the event,
 * so the woken test can expect a stopped timer.
 */
#include "platform/os/Event.h"
#include "platform/os/PeriodicTimer.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sys/prctl.h>

using namespace platform::os;
using namespace std::chrono_literals;

TEST(PeriodicTimer, TicksUntilStoppedFromInsideATick)
{
    std::atomic<int> ticks{0};
    Event stopped(Event::Reset::Manual);
    PeriodicTimer* self = nullptr;
    PeriodicTimer timer([&] {
        if (++ticks == 3) {
            self->stop();
            stopped.set();
        }
    });
    self = &timer;
    EXPECT_FALSE(timer.isRunning());
    ASSERT_TRUE(timer.start(1ms));
    EXPECT_TRUE(timer.isRunning());
    ASSERT_TRUE(stopped.waitFor(Patience::kLimit));
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(ticks.load(), 3);
}

TEST(PeriodicTimer, RefusesAPeriodThatIsNotPositive)
{
    PeriodicTimer timer([] {});
    EXPECT_FALSE(timer.start(0ms));
    EXPECT_FALSE(timer.start(-5ms));
    EXPECT_FALSE(timer.isRunning());
}

TEST(PeriodicTimer, TicksOnItsOwnThreadWithTheFinestSlack)
{
    std::atomic<bool> onTickThread{false};
    std::atomic<unsigned long> slack{0};
    Event ticked(Event::Reset::Manual);
    PeriodicTimer* self = nullptr;
    PeriodicTimer timer([&] {
        onTickThread = self->isTickThread();
        // PR_GET_TIMERSLACK answers for the calling thread, in nanoseconds, so it has to be asked
        // inside the tick.
        slack = static_cast<unsigned long>(prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0));
        self->stop();
        ticked.set();
    });
    self = &timer;
    ASSERT_TRUE(timer.start(1ms));
    ASSERT_TRUE(ticked.waitFor(Patience::kLimit));
    EXPECT_TRUE(onTickThread);
    EXPECT_FALSE(timer.isTickThread());
    EXPECT_EQ(slack.load(), 1u);
}

TEST(PeriodicTimer, CanBeStartedAgainAfterAStop)
{
    std::atomic<int> ticks{0};
    // A signal left over from run 1 would let the wait of run 2 return before its tick, so this
    // event must clear itself on a successful wait.
    Event ticked(Event::Reset::Automatic);
    PeriodicTimer* self = nullptr;
    PeriodicTimer timer([&] {
        ++ticks;
        self->stop();
        ticked.set();
    });
    self = &timer;
    for (int run = 1; run <= 3; ++run) {
        ASSERT_TRUE(timer.start(1ms));
        ASSERT_TRUE(ticked.waitFor(Patience::kLimit));
        EXPECT_EQ(ticks.load(), run);
    }
}

TEST(PeriodicTimer, DestroyingARunningTimerEndsItsThread)
{
    // Declared outside the block because the callback holds a reference to it and may run until
    // the timer is gone.
    Event ticked(Event::Reset::Manual);
    {
        PeriodicTimer timer([&] { ticked.set(); });
        ASSERT_TRUE(timer.start(1ms));
        ASSERT_TRUE(ticked.waitFor(Patience::kLimit));
    }
}
