/*
 * Checks the life of a SystemThread: start runs a body, the object then holds the thread until
 * join, and only after that may it start again. Misuse, such as a second start or a thread joining
 * itself, throws std::logic_error. The priority tests use events or a separate thread to fix when
 * a level is set and read. Results leave the bodies through atomics and are checked after join.
 */
#include "platform/os/Event.h"
#include "platform/os/SystemThread.h"
#include "platform/os/ThreadPriority.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

using namespace platform::os;
using namespace std::chrono_literals;

TEST(SystemThread, RunsTheBodyAndIsReleasedByJoin)
{
    SystemThread thread;
    EXPECT_FALSE(thread.joinable());
    std::atomic<bool> ranHere{false};
    std::atomic<bool> currentInside{false};
    thread.start([&] {
        currentInside = thread.isCurrent();
        ranHere = true;
    });
    // The body may already have ended by now; joinable tells that the thread is still held, not
    // that it is running.
    EXPECT_TRUE(thread.joinable());
    EXPECT_FALSE(thread.isCurrent());
    thread.join();
    EXPECT_FALSE(thread.joinable());
    EXPECT_TRUE(ranHere);
    EXPECT_TRUE(currentInside);
    thread.join(); // nothing held: does nothing
}

TEST(SystemThread, RefusesASecondStartWhileHeldAndRestartsAfterJoin)
{
    SystemThread thread;
    std::atomic<int> runs{0};
    thread.start([&] { ++runs; });
    // Refused even if the first body has finished, because it has not been joined. The refused
    // body must not run, which is why the total below is 2 and not 3.
    EXPECT_THROW(thread.start([&] { ++runs; }), std::logic_error);
    thread.join();
    thread.start([&] { ++runs; });
    thread.join();
    EXPECT_EQ(runs.load(), 2);
}

TEST(SystemThread, CannotJoinItself)
{
    SystemThread thread;
    std::atomic<bool> refused{false};
    thread.start([&] {
        try {
            // Waiting for itself could never end, so join has to throw instead of blocking.
            thread.join();
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    thread.join();
    EXPECT_TRUE(refused);
}

TEST(SystemThread, PriorityAskedRightAfterStartOrWhileRunningIsApplied)
{
    for (bool beforeBodyBegins : {true, false}) {
        SCOPED_TRACE(beforeBodyBegins ? "right after start" : "while running");
        SystemThread thread;
        Event begun(Event::Reset::Manual);
        Event go(Event::Reset::Manual);
        std::atomic<ThreadPriority> seen{ThreadPriority::Normal};
        thread.start([&] {
            begun.set();
            // Holds the body until the priority has been asked for, so the level read next is the
            // one after the request.
            go.wait();
            seen = currentThreadPriority();
        });
        // Without this wait the request may reach the thread before its body begins, which is the
        // case the first pass is after.
        if (!beforeBodyBegins) {
            ASSERT_TRUE(begun.waitFor(Patience::kLimit));
        }
        EXPECT_TRUE(thread.setPriority(ThreadPriority::Lowest));
        go.set();
        thread.join();
        EXPECT_EQ(seen.load(), ThreadPriority::Lowest);
        EXPECT_FALSE(thread.setPriority(ThreadPriority::Lowest)) << "the body has ended";
    }
}

TEST(ThreadPriority, LoweringTheCallingThreadIsReadBack)
{
    // Lowering is allowed to every process; it runs on a thread of its own
    // so the test's main thread keeps its level.
    SystemThread thread;
    std::atomic<ThreadPriority> before{ThreadPriority::Highest};
    // Stays Highest if the change is refused, so a failed call shows up as a mismatch below.
    std::atomic<ThreadPriority> below{ThreadPriority::Highest};
    std::atomic<ThreadPriority> lowest{ThreadPriority::Highest};
    thread.start([&] {
        before = currentThreadPriority();
        if (setCurrentThreadPriority(ThreadPriority::BelowNormal))
            below = currentThreadPriority();
        if (setCurrentThreadPriority(ThreadPriority::Lowest))
            lowest = currentThreadPriority();
    });
    thread.join();
    // A new thread starts at the level of the thread that started it.
    EXPECT_EQ(before.load(), currentThreadPriority());
    EXPECT_EQ(below.load(), ThreadPriority::BelowNormal);
    EXPECT_EQ(lowest.load(), ThreadPriority::Lowest);
}
