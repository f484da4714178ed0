/*
 * Checks that tickCount counts the milliseconds of std::chrono::steady_clock and does not go back
 * between calls.
 */
#include "platform/os/TickCount.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

std::uint64_t steadyMs()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TEST(TickCountTest, FollowsTheSteadyClockInMilliseconds)
{
    const std::uint64_t before = steadyMs();
    // Taken between two readings of the clock cut to whole milliseconds the same way, so another
    // starting point or rounding up could push it outside.
    const std::uint64_t tick = platform::os::tickCount();
    const std::uint64_t after = steadyMs();
    EXPECT_GE(tick, before);
    EXPECT_LE(tick, after);
    // It never goes back.
    std::uint64_t last = tick;
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t now = platform::os::tickCount();
        ASSERT_GE(now, last);
        last = now;
    }
}

} // namespace
