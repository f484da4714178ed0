#include "tests/support/EndChildProcess.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/wait.h>

// The helper that ends test children, tested at the bottom of the suite
// where every test program can lean on it.
namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

// Written by two threads that nothing orders: a data race.
int endChildProcessTestRacedValue = 0;

bool endedWithAFailingStatus(int status)
{
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

} // namespace

TEST(EndChildProcessDeathTest, TheChildEndsWithTheStatusItGives)
{
    for (const int status : {0, 1, 7, 124}) {
        SCOPED_TRACE(status);
        EXPECT_EXIT(::testsupport::endChildProcess(status), ::testing::ExitedWithCode(status), "");
    }
}

TEST(EndChildProcessDeathTest, ARaceInAChildThatPassedFailsItUnderThreadSanitizer)
{
    if (!kUnderThreadSanitizer)
        GTEST_SKIP() << "only the thread sanitizer sees the race";
    // A fresh process: a fork of a process with threads may not start one
    // under the sanitizer.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread other([] { ++endChildProcessTestRacedValue; });
            ++endChildProcessTestRacedValue;
            other.join();
            ::testsupport::endChildProcess(0);
        },
        endedWithAFailingStatus, "ThreadSanitizer: data race");
}
