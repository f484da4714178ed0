#include "tests/support/CaseWatchdog.h"
#include "tests/support/EndChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <unistd.h>

// Where a hung case of these tests waits: a call that never returns.
void caseWatchdogTestWaitsForever()
{
    for (;;)
        ::pause();
}

TEST(CaseWatchdogDeathTest, AHungCaseEndsTheProcessNamingItselfAndWhereItWaits)
{
    EXPECT_EXIT(
        {
            const CaseWatchdog watchdog("Program.HungCase", std::chrono::seconds(1));
            caseWatchdogTestWaitsForever();
        },
        ::testing::ExitedWithCode(CaseWatchdog::kHungExitCode),
        "Program\\.HungCase has not ended within 1 s: it hangs\\. Its main thread waits in:.*"
        "caseWatchdogTestWaitsForever\\(\\) at .*CaseWatchdogTest\\.cpp:[0-9]+");
}

TEST(CaseWatchdogDeathTest, ACaseThatEndsInTimeEndsItsWatchdogWithoutWaitingOutTheLimit)
{
    // Were the watchdog to sleep out its limit, the child would outlive
    // the test runner's own limit; were it to fire, the code would be its.
    EXPECT_EXIT(
        {
            { const CaseWatchdog watchdog("Program.QuickCase", std::chrono::hours(1)); }
            ::testsupport::endChildProcess(0);
        },
        ::testing::ExitedWithCode(0), "");
}
