/*
 * Checks an event that threads wait on, in both its modes: a manual one stays set until it is
 * reset, an automatic one is used up by the wait it releases. A wait of 0ms asks for the state
 * without blocking, but on an automatic event a successful one also takes the signal. Where
 * several threads wait, a second event tells the test that they got through.
 */
#include "platform/os/Event.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using platform::os::Event;
using namespace std::chrono_literals;

TEST(Event, StartsUnsetOrSetAsAsked)
{
    for (auto reset : {Event::Reset::Manual, Event::Reset::Automatic}) {
        Event unset(reset);
        EXPECT_FALSE(unset.waitFor(0ms));
        Event set(reset, true);
        EXPECT_TRUE(set.waitFor(0ms));
    }
}

TEST(Event, ManualResetStaysSetUntilReset)
{
    Event event(Event::Reset::Manual);
    event.set();
    EXPECT_TRUE(event.waitFor(0ms));
    EXPECT_TRUE(event.waitFor(0ms));
    event.wait(); // returns at once while set
    event.reset();
    EXPECT_FALSE(event.waitFor(0ms));
}

TEST(Event, AutoResetIsTakenByOneWait)
{
    Event event(Event::Reset::Automatic);
    event.set();
    event.set(); // a second set before any wait is not counted
    EXPECT_TRUE(event.waitFor(0ms));
    EXPECT_FALSE(event.waitFor(0ms));
    event.set();
    // A reset also withdraws a signal that no wait has taken yet.
    event.reset();
    EXPECT_FALSE(event.waitFor(0ms));
}

TEST(Event, ManualResetReleasesEveryWaiter)
{
    Event event(Event::Reset::Manual);
    Event allReleased(Event::Reset::Manual);
    std::atomic<int> released{0};
    constexpr int kWaiters = 3;
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i)
        waiters.emplace_back([&] {
            event.wait();
            // The increment is atomic and gives the new value, so exactly one thread sees 3 and
            // reports for all.
            if (++released == kWaiters)
                allReleased.set();
        });
    // Some threads may not have reached their wait yet; the event stays set, so they pass when
    // they get there.
    event.set();
    EXPECT_TRUE(allReleased.waitFor(Patience::kLimit));
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_TRUE(event.waitFor(0ms));
}

TEST(Event, AutoResetReleasesOneWaiterPerSet)
{
    Event event(Event::Reset::Automatic);
    Event oneReleased(Event::Reset::Automatic);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            event.wait();
            ++released;
            oneReleased.set();
        });
    event.set();
    ASSERT_TRUE(oneReleased.waitFor(Patience::kLimit));
    // The count is raised before oneReleased is set, so it is at least 1 here, and a 2 would mean
    // that one signal let both through.
    EXPECT_EQ(released.load(), 1);
    // Given only after the first signal was taken, since two sets in a row would merge into one
    // and leave a thread waiting.
    event.set();
    ASSERT_TRUE(oneReleased.waitFor(Patience::kLimit));
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 2);
    EXPECT_FALSE(event.waitFor(0ms)); // each signal was taken by its waiter
}

TEST(Event, TimedWaitIsReleasedBySetFromAnotherThread)
{
    Event event(Event::Reset::Automatic);
    // The set may come before or after the wait begins, and the wait must succeed either way.
    std::thread setter([&] { event.set(); });
    EXPECT_TRUE(event.waitFor(Patience::kLimit));
    setter.join();
}
