/*
 * Compares MersenneTwister with known outputs, with std::mt19937 and with a second generator that
 * starts from the same seed. Many of the checks depend on two generators staying in step: one
 * makes the call under test, the other replays its raw draws by hand, and an extra or missing draw
 * shows up as a mismatch. The seeds are therefore fixed, except where time seeds themselves are
 * tested.
 */
#include "base/expr/script/MersenneTwister.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(MersenneTwisterTest, StandardSeedGivesTheReferenceStream)
{
    MersenneTwister generator;
    generator.seed(5489);
    const std::vector<std::uint32_t> expected = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
    for (std::uint32_t value : expected)
        EXPECT_EQ(value, generator.randInt());
    // Across several reloads the stream stays the standard one.
    std::mt19937 reference(5489);
    // Skips the five outputs already checked, so that both generators stand at the same place
    // before the long comparison.
    for (std::size_t i = 0; i < expected.size(); ++i)
        reference();
    for (int i = 0; i < 3 * MersenneTwister::kN; ++i)
        ASSERT_EQ(reference(), generator.randInt()) << i;
}

// The second argument of seed only sets the mark; the numbers drawn are the same with or without
// it.
TEST(MersenneTwisterTest, EqualSeedsGiveEqualSequencesAndMarksAreKept)
{
    MersenneTwister a;
    MersenneTwister b;
    EXPECT_FALSE(a.isExplicitlySeeded());
    a.seed(12345, true);
    b.seed(12345);
    EXPECT_TRUE(a.isExplicitlySeeded());
    EXPECT_FALSE(b.isExplicitlySeeded());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(a.randInt(), b.randInt());
    a.clearExplicitlySeeded();
    EXPECT_FALSE(a.isExplicitlySeeded());
}

// Two calls in a row can fall into the same clock tick, so the time alone would not keep the seeds
// apart.
TEST(MersenneTwisterTest, TimeSeedsDifferWithinOneTick)
{
    EXPECT_NE(MersenneTwister::timeSeed(), MersenneTwister::timeSeed());
}

TEST(MersenneTwisterTest, BoundedIntegersStayWithinTheBound)
{
    MersenneTwister generator;
    generator.seed(1);
    for (std::uint32_t bound : {0u, 1u, 2u, 5u, 6u, 1000u, 0x80000000u, 0xffffffffu}) {
        // Small bounds must turn up within 2000 draws. For those above 100 a miss would be
        // ordinary chance, so they count as seen from the start and only the upper limit is
        // checked.
        bool sawBound = bound > 100u;
        for (int i = 0; i < 2000; ++i) {
            const std::uint32_t value = generator.randInt(bound);
            ASSERT_LE(value, bound);
            sawBound = sawBound || value == bound;
        }
        EXPECT_TRUE(sawBound) << bound;
    }
    // Masking: a bound of 5 rejects 6 and 7, each rejection costs a draw.
    MersenneTwister masked;
    MersenneTwister raw;
    masked.seed(99);
    raw.seed(99);
    for (int i = 0; i < 100; ++i) {
        std::uint32_t expected;
        do {
            expected = raw.randInt() & 7u;
        } while (expected > 5u);
        ASSERT_EQ(expected, masked.randInt(5));
    }
}

TEST(MersenneTwisterTest, NormalDeviatesComeInCachedPairs)
{
    MersenneTwister generator;
    MersenneTwister shadow;
    generator.seed(7);
    shadow.seed(7);
    // Takes the first deviate of a pair, made from x, and leaves the one made from y in the cache.
    generator.randNorm();
    int drawn = 0;
    // Replays the polar method's draws on the shadow.
    double x, y, r;
    do {
        x = 2.0 * shadow.randInt() / 4294967295.0 - 1.0;
        y = 2.0 * shadow.randInt() / 4294967295.0 - 1.0;
        r = x * x + y * y;
        drawn += 2;
    } while (r >= 1.0);
    EXPECT_GE(drawn, 2);
    const double second = generator.randNorm();
    EXPECT_DOUBLE_EQ(y * std::sqrt(-2.0 * std::log(r) / r), second);
    // The second deviate drew nothing: both are at the same place.
    EXPECT_EQ(shadow.randInt(), generator.randInt());

    // Re-seeding drops a cached deviate.
    MersenneTwister fresh;
    fresh.seed(7);
    const double first = fresh.randNorm();
    generator.seed(7);
    generator.randNorm();
    // The generator holds a cached deviate at this point. If seeding kept it, the next call would
    // return the second deviate of the pair instead of the first.
    generator.seed(7);
    EXPECT_DOUBLE_EQ(first, generator.randNorm());

    // Mean and spread of many deviates.
    double sum = 0.0;
    double squares = 0.0;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        const double v = generator.randNorm();
        sum += v;
        squares += v * v;
    }
    // For 20000 deviates the mean has a standard error of about 0.007 and the mean square one of
    // about 0.01, so 0.05 leaves ample room.
    EXPECT_NEAR(0.0, sum / count, 0.05);
    EXPECT_NEAR(1.0, squares / count, 0.05);
}

TEST(MersenneTwisterTest, UnitRealsAreTheNextOutputOverTheLargestOutput)
{
    MersenneTwister generator;
    generator.seed(2024);
    std::mt19937 reference(2024);
    // The comparison is exact, so the quotient must be computed in double. Dividing by the largest
    // output means that 1.0 itself can occur.
    for (int i = 0; i < 1000; ++i) {
        const double expected = static_cast<double>(reference()) / 4294967295.0;
        ASSERT_EQ(expected, generator.rand()) << i;
    }
}

} // namespace
