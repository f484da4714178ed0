#include "base/core/threads/RateSynchronizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

// Counts its ticks; answers false on the tick numbered stopAt (1-based).
class CountingTarget : public Tickable {
public:
    bool tick() override { return ++ticks != stopAt; }
    int ticks = 0;
    int stopAt = 0;
};

// The number of target ticks each input tick passes on.
std::vector<int> ticksPerInputTick(RateSynchronizer& sync, CountingTarget& target, int inputTicks)
{
    std::vector<int> passed;
    for (int i = 0; i < inputTicks; ++i) {
        const int before = target.ticks;
        EXPECT_TRUE(sync.tick());
        passed.push_back(target.ticks - before);
    }
    return passed;
}

} // namespace

TEST(RateSynchronizer, ConvertsRatesInBothDirections)
{
    struct Case {
        double inputRate;
        double outputRate;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {30, 120, {4, 4, 4}},
        {120, 30, {0, 0, 0, 1, 0, 0, 0, 1}},
        {60, 60, {1, 1, 1}},
        {60, 25, {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}}, // 2.4 input ticks per output
        {25, 60, {2, 2, 3, 2, 3}},                      // 2.4 output ticks per input
        // Periods below the tolerance: one each, where a tolerance ten times
        // the period once made ten of the first tick and none after.
        {1e6, 1e6, {1, 1, 1, 1}},
        {1e6, 4e6, {4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputRate << " -> " << c.outputRate);
        RateSynchronizer sync;
        CountingTarget target;
        sync.target = &target;
        sync.setRates(c.inputRate, c.outputRate);
        EXPECT_EQ(ticksPerInputTick(sync, target, static_cast<int>(c.expected.size())), c.expected);
    }
}

TEST(RateSynchronizer, NewSynchronizerPassesOneTickPerTick)
{
    RateSynchronizer sync;
    CountingTarget target;
    sync.target = &target;
    EXPECT_EQ(ticksPerInputTick(sync, target, 3), (std::vector<int>{1, 1, 1}));
}

TEST(RateSynchronizer, LosesNoTickToRoundingOverALongRun)
{
    RateSynchronizer sync;
    CountingTarget target;
    sync.target = &target;
    sync.setRates(30, 120);
    for (int i = 0; i < 3000; ++i)
        sync.tick();
    EXPECT_EQ(target.ticks, 12000);

    sync.setRates(120, 30);
    target.ticks = 0;
    for (int i = 0; i < 12000; ++i)
        sync.tick();
    EXPECT_EQ(target.ticks, 3000);
}

TEST(RateSynchronizer, ShortfallWithinToleranceStillTicks)
{
    struct Case {
        double shortfall;
        int expected;
    };
    for (const Case& c : {Case{0.0, 1}, Case{0.5e-5, 1}, Case{0.9e-5, 1}, Case{2e-5, 0}, Case{1e-3, 0}}) {
        SCOPED_TRACE(c.shortfall);
        RateSynchronizer sync;
        CountingTarget target;
        sync.target = &target;
        sync.setPeriodAndRate(0.1 - c.shortfall, 10);
        EXPECT_TRUE(sync.tick());
        EXPECT_EQ(target.ticks, c.expected);
    }
}

TEST(RateSynchronizer, StopsAtOnceWhenTheTargetAnswersFalse)
{
    RateSynchronizer sync;
    CountingTarget target;
    target.stopAt = 2;
    sync.target = &target;
    sync.setRates(30, 120); // four due per tick
    EXPECT_FALSE(sync.tick());
    EXPECT_EQ(target.ticks, 2);
    // The two periods of the ticks made stay taken: the two left over and
    // four new ones are due next time.
    target.stopAt = 0;
    EXPECT_TRUE(sync.tick());
    EXPECT_EQ(target.ticks, 8);
}

TEST(RateSynchronizer, NewRatesEmptyTheAccumulator)
{
    RateSynchronizer sync;
    CountingTarget target;
    sync.target = &target;
    sync.setRates(120, 30);
    sync.tick();
    sync.tick();
    sync.tick(); // three quarters accumulated
    sync.setRates(120, 30);
    EXPECT_EQ(ticksPerInputTick(sync, target, 4), (std::vector<int>{0, 0, 0, 1}));
    sync.tick();
    sync.setPeriodAndRate(1.0 / 120, 30);
    EXPECT_EQ(ticksPerInputTick(sync, target, 4), (std::vector<int>{0, 0, 0, 1}));
}

TEST(RateSynchronizer, RefusesRatesThatWouldNeverEnd)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    RateSynchronizer sync;
    CountingTarget target;
    sync.target = &target;
    sync.setRates(30, 60);
    // 1e-320 is positive, but its period does not fit in a double.
    for (double bad : {0.0, -30.0, inf, nan, 1e-320}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(sync.setRates(bad, 60), std::invalid_argument);
        EXPECT_THROW(sync.setRates(30, bad), std::invalid_argument);
        EXPECT_THROW(sync.setPeriodAndRate(1.0 / 30, bad), std::invalid_argument);
    }
    for (double bad : {0.0, -0.5, inf, nan}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(sync.setPeriodAndRate(bad, 60), std::invalid_argument);
    }
    // The rates set before are kept.
    EXPECT_EQ(ticksPerInputTick(sync, target, 2), (std::vector<int>{2, 2}));
}

TEST(RateSynchronizer, WithoutTargetTheDueTicksPassUnseen)
{
    RateSynchronizer sync;
    sync.setRates(30, 120);
    EXPECT_TRUE(sync.tick());
    CountingTarget target;
    sync.target = &target;
    EXPECT_TRUE(sync.tick());
    EXPECT_EQ(target.ticks, 4); // nothing was saved up while no target was set
}

TEST(RateSynchronizer, ARateBeyondEverySettingPassesOnAtMostTheLimitAndEnds)
{
    // 1e30 ticks a second from 60: one period at a time this never ended,
    // since taking 1e-30 off a sixtieth of a second changes nothing.
    RateSynchronizer sync;
    CountingTarget target;
    sync.target = &target;
    sync.setRates(60, 1e30);
    const std::vector<int> limit(2, static_cast<int>(RateSynchronizer::kMaximumTicksPerTick));
    EXPECT_EQ(ticksPerInputTick(sync, target, 2), limit);
    // A target that stops keeps the rest due for the next tick, which again
    // passes on no more than the limit.
    target.stopAt = target.ticks + 3;
    EXPECT_FALSE(sync.tick());
    target.stopAt = 0;
    EXPECT_EQ(ticksPerInputTick(sync, target, 1), std::vector<int>(1, limit[0]));
}
