/*
 * Checks how an EditLog gathers text and releases it after a delay, using a clock moved by hand so
 * that no test sleeps. Appended text waits until flushDue finds the delay over, then goes to the
 * first callback given to attach; the second callback is asked for a later pass when a wait
 * begins. Without an attached control nothing is shown, and detach returns what is still waiting.
 */
#include "app/views/panels/EditLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A clock that moves only when the test moves it.
struct ManualLogClock {
    std::chrono::steady_clock::time_point now{};
    EditLog::Clock clock()
    {
        // The lambda refers to this object, so the clock is declared before the log that uses it.
        return [this] { return now; };
    }
};

TEST(EditLogTest, ShowsTextOnceItsDelayHasPassed)
{
    ManualLogClock time;
    EditLog log(500ms, time.clock());
    std::string shown;
    std::vector<std::chrono::milliseconds> requests;
    log.attach([&](const std::string& text) { shown += text; },
               [&](std::chrono::milliseconds delay) { requests.push_back(delay); });

    log.append("first\n");
    // The wait runs from the first append: 300 + 199 = 499 ms is too early and 500 ms is due.
    // Counted from the second append, it would be due only at 800 ms.
    time.now += 300ms;
    log.append("second\n");
    EXPECT_FALSE(log.flushDue());
    EXPECT_EQ("", shown);
    time.now += 199ms;
    EXPECT_FALSE(log.flushDue());
    time.now += 1ms;
    // Text that came while earlier text waited goes with it.
    EXPECT_TRUE(log.flushDue());
    EXPECT_EQ("first\nsecond\n", shown);
    // The second append joined a wait already running, so it asked for no pass of its own.
    EXPECT_EQ(std::vector<std::chrono::milliseconds>{500ms}, requests);
    EXPECT_FALSE(log.hasPending());

    // The next text starts a new wait.
    log.append("third");
    EXPECT_EQ(2u, requests.size());
    EXPECT_FALSE(log.flushDue());
    time.now += 500ms;
    EXPECT_TRUE(log.flushDue());
    EXPECT_EQ("first\nsecond\nthird", shown);
}

TEST(EditLogTest, TextBeforeAttachWaitsAndDetachHandsItBack)
{
    ManualLogClock time;
    EditLog log(500ms, time.clock());
    log.append("early ");
    time.now += 500ms;
    EXPECT_FALSE(log.flushDue()); // no control yet
    int requests = 0;
    std::string shown;
    log.attach([&](const std::string& text) { shown += text; }, [&](std::chrono::milliseconds) { ++requests; });
    // Attaching asks for a pass because text is already waiting. The clock does not move before
    // the flush, so the time waited before attach counts.
    EXPECT_EQ(1, requests);
    EXPECT_TRUE(log.flushDue());
    EXPECT_EQ("early ", shown);
    log.append("late");
    // The unshown text is returned to the caller and leaves the log, so it cannot be shown twice.
    EXPECT_EQ("late", log.detach());
    EXPECT_FALSE(log.hasPending());
    log.append("gone");
    time.now += 1s;
    EXPECT_FALSE(log.flushDue());
    EXPECT_EQ("early ", shown);
}

} // namespace
