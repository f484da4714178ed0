#include "base/core/threads/Thread.h"

#include "platform/os/Event.h"
#include "platform/os/ThreadPriority.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using platform::os::Event;
using platform::os::ThreadPriority;
using namespace std::chrono_literals;

namespace {

// A worker whose body the test chooses; it joins in its own destructor, as
// every owner of a running body must.
class Worker : public Thread {
public:
    std::function<void(Worker&)> body;
    std::atomic<int> runs{0};
    std::atomic<int> closes{0};
    std::atomic<bool> currentInBody{false};

    ~Worker() override { join(); }

    void close() override
    {
        ++closes;
        Thread::close();
    }

    bool keepsRunning() const { return keepRunning; }

protected:
    void run() override
    {
        ++runs;
        currentInBody = isCurrentThread();
        if (body)
            body(*this);
    }
};

} // namespace

TEST(Thread, EventsAreNumberedInOrderOfCreation)
{
    Worker worker;
    EXPECT_EQ(worker.addEvent(true), 0);
    EXPECT_EQ(worker.addEvent(false), 1);
    EXPECT_EQ(worker.addEvent(true), 2);
}

TEST(Thread, EventsKeepTheirResetKind)
{
    Worker worker;
    const int manual = worker.addEvent(true);
    const int automatic = worker.addEvent(false);
    // A manual event stays set: both waits pass.
    worker.setEvent(manual);
    worker.waitForEvent(manual);
    worker.waitForEvent(manual);
    worker.resetEvent(manual);

    // An automatic event lets one wait through per set.
    Event firstPassed(Event::Reset::Manual);
    Event secondPassed(Event::Reset::Manual);
    std::atomic<int> passed{0};
    worker.body = [&](Worker& self) {
        self.waitForEvent(automatic);
        ++passed;
        firstPassed.set();
        self.waitForEvent(automatic);
        ++passed;
        secondPassed.set();
        self.waitForEvent(manual);
    };
    worker.setEvent(automatic);
    worker.start();
    ASSERT_TRUE(firstPassed.waitFor(Patience::kLimit));
    EXPECT_EQ(passed.load(), 1);
    worker.setEvent(automatic);
    ASSERT_TRUE(secondPassed.waitFor(Patience::kLimit));
    EXPECT_EQ(passed.load(), 2);
    worker.setEvent(manual);
    worker.join();
}

TEST(Thread, UnknownEventIndexesDoNothing)
{
    Worker worker;
    const int event = worker.addEvent(true);
    for (int index : {-1, event + 1, 1000}) {
        worker.setEvent(index);
        worker.resetEvent(index);
        worker.waitForEvent(index); // returns at once
    }
    worker.setEvent(event);
    worker.setEvent(-1);
    worker.resetEvent(-1);
    worker.waitForEvent(event); // still set: -1 touched nothing
}

TEST(Thread, RunsTheBodyOnItsOwnThreadThenCloses)
{
    Worker worker;
    EXPECT_FALSE(worker.isRunning());
    const int go = worker.addEvent(true);
    worker.body = [&](Worker& self) { self.waitForEvent(go); };
    worker.start();
    EXPECT_TRUE(worker.isRunning());
    EXPECT_TRUE(worker.keepsRunning());
    EXPECT_FALSE(worker.isCurrentThread());
    worker.setEvent(go);
    worker.waitForEnd();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_FALSE(worker.keepsRunning());
    EXPECT_EQ(worker.runs.load(), 1);
    EXPECT_EQ(worker.closes.load(), 1) << "the body's end closes";
    EXPECT_TRUE(worker.currentInBody);
}

TEST(Thread, StartOnARunningThreadDoesNothing)
{
    Worker worker;
    const int go = worker.addEvent(true);
    worker.body = [&](Worker& self) { self.waitForEvent(go); };
    worker.start();
    worker.start();
    worker.setEvent(go);
    worker.join();
    EXPECT_EQ(worker.runs.load(), 1);
}

TEST(Thread, JoinOnANeverStartedThreadOnlyCloses)
{
    Worker worker;
    worker.join();
    EXPECT_EQ(worker.runs.load(), 0);
    EXPECT_EQ(worker.closes.load(), 1);
    EXPECT_FALSE(worker.isRunning());
}

TEST(Thread, JoinClearsTheFlagThatTheBodyPolls)
{
    Worker worker;
    Event looping(Event::Reset::Manual);
    std::atomic<int> laps{0};
    worker.body = [&](Worker& self) {
        while (self.keepsRunning()) {
            ++laps;
            looping.set();
            std::this_thread::yield();
        }
    };
    worker.start();
    ASSERT_TRUE(looping.waitFor(Patience::kLimit));
    worker.join();
    EXPECT_FALSE(worker.isRunning());
    EXPECT_GE(laps.load(), 1);
    EXPECT_EQ(worker.closes.load(), 2) << "once as the body ended, once by join";
}

TEST(Thread, CanBeStartedAgainAfterItEnded)
{
    Worker worker;
    for (int i = 1; i <= 3; ++i) {
        worker.start();
        worker.join();
        EXPECT_EQ(worker.runs.load(), i);
    }
    // An ended body that nobody joined is released by the next start.
    Event ended(Event::Reset::Manual);
    worker.body = [&](Worker&) { ended.set(); };
    worker.start();
    ASSERT_TRUE(ended.waitFor(Patience::kLimit));
    worker.waitForEnd();
    worker.start();
    worker.waitForEnd();
    EXPECT_EQ(worker.runs.load(), 5);
}

TEST(Thread, JoinFromTheBodyItselfOnlyClearsTheFlag)
{
    Worker worker;
    Event joined(Event::Reset::Manual);
    std::atomic<bool> flagAfterJoin{true};
    std::atomic<bool> runningAfterJoin{false};
    worker.body = [&](Worker& self) {
        self.join();
        self.waitForEnd(); // nor does it wait for itself
        flagAfterJoin = self.keepsRunning();
        runningAfterJoin = self.isRunning();
        joined.set();
    };
    worker.start();
    ASSERT_TRUE(joined.waitFor(Patience::kLimit));
    EXPECT_FALSE(flagAfterJoin);
    EXPECT_TRUE(runningAfterJoin);
    worker.join();
}

TEST(Thread, PrioritySettingTwoLowersTheRunningThread)
{
    struct Case {
        int setting;
        ThreadPriority expected;
    };
    const ThreadPriority normal = platform::os::currentThreadPriority();
    for (const Case& c : {Case{2, ThreadPriority::Lowest}, Case{0, normal}, Case{1, normal}, Case{3, normal}}) {
        SCOPED_TRACE(c.setting);
        Worker worker;
        const int go = worker.addEvent(true);
        std::atomic<ThreadPriority> seen{ThreadPriority::Highest};
        worker.body = [&](Worker& self) {
            self.waitForEvent(go);
            seen = platform::os::currentThreadPriority();
        };
        worker.start();
        worker.setPriority(c.setting);
        worker.setEvent(go);
        worker.join();
        EXPECT_EQ(seen.load(), c.expected);
    }
}

TEST(ThreadDeathTest, DestroyingARunningBodyIsRefused)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An owner that forgets to join: the base must not wait for a body that
    // runs on into a destroyed object. The body waits for an event that
    // never comes, and has begun before the object goes.
    // The body touches nothing of the object once it has begun, so the
    // only fault left in the child is the one under test (the sanitizer
    // would otherwise report the body reading a half-destroyed object).
    static Event begun{Event::Reset::Manual};
    static Event neverComes{Event::Reset::Manual};
    class Forgetful : public Thread {
    protected:
        void run() override
        {
            begun.set();
            neverComes.wait();
        }
    };
    for (bool closedFromOutside : {false, true}) {
        // Closing from outside releases the handle but does not end the body.
        EXPECT_DEATH(
            {
                auto* thread = new Forgetful;
                thread->start();
                if (!begun.waitFor(Patience::kLimit))
                    std::abort();
                if (closedFromOutside)
                    thread->close();
                delete thread;
            },
            "must join it first");
    }
}
