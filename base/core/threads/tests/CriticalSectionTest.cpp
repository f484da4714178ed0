/*
 * Checks mutual exclusion and reentry by setting two threads against each other. The test thread
 * holds a lock while a Contender tries to enter it, and a shared atomic flag records whether the
 * holder was still inside when the contender got in. Events with a time limit order the steps, so
 * a lock that is never released fails the test.
 */
#include "base/core/threads/CriticalSection.h"
#include "base/core/threads/EngineLock.h"

#include "platform/os/Event.h"
#include "platform/os/SystemThread.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

using platform::os::Event;
using namespace std::chrono_literals;

namespace {

// Enters the lock on a thread of its own and tells whether the holder had
// already let go when it got in.
class Contender {
public:
    Contender(CriticalSection& section, const std::atomic<bool>& holderInside)
    {
        m_thread.start([&, this] {
            trying.set();
            section.enter();
            holderWasInside = holderInside.load();
            section.leave();
            entered.set();
        });
    }
    ~Contender() { m_thread.join(); }

    Event trying{Event::Reset::Manual};
    Event entered{Event::Reset::Manual};
    // Starts true, so a contender that never got in cannot pass for one that entered after the
    // release.
    std::atomic<bool> holderWasInside{true};

private:
    platform::os::SystemThread m_thread;
};

} // namespace

TEST(CriticalSection, IsReentrantAndExcludesOtherThreadsUntilFullyLeft)
{
    CriticalSection section;
    std::atomic<bool> inside{true};
    section.enter();
    section.enter(); // the holder may enter again
    Contender contender(section, inside);
    ASSERT_TRUE(contender.trying.waitFor(Patience::kLimit));
    section.leave(); // still held once
    // The flag must drop before the last leave: the contender may enter at once after it and would
    // otherwise still read true.
    inside = false;
    section.leave();
    ASSERT_TRUE(contender.entered.waitFor(Patience::kLimit));
    EXPECT_FALSE(contender.holderWasInside);
}

TEST(CriticalSection, ScopeLeavesWhenAnExceptionPasses)
{
    CriticalSection section;
    std::atomic<bool> inside{false};
    EXPECT_THROW(
        {
            CriticalSection::Scope scope(section);
            throw std::runtime_error("passing through");
        },
        std::runtime_error);
    // Only another thread can show the release, since a reentrant lock would let this thread in
    // again even if the scope had kept it.
    Contender contender(section, inside);
    EXPECT_TRUE(contender.entered.waitFor(Patience::kLimit));
}

TEST(EngineLock, IsOneRecursiveLockForTheWholeProcess)
{
    CriticalSection& lock = getEngineLock();
    EXPECT_EQ(&lock, &getEngineLock());
    std::atomic<bool> inside{true};
    lock.enter();
    Contender contender(lock, inside);
    ASSERT_TRUE(contender.trying.waitFor(Patience::kLimit));
    {
        CriticalSection::Scope again(getEngineLock()); // re-entered by its holder
    }
    inside = false; // one level is still held until here
    lock.leave();
    ASSERT_TRUE(contender.entered.waitFor(Patience::kLimit));
    EXPECT_FALSE(contender.holderWasInside);
}
