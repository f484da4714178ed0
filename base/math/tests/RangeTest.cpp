/*
 * Checks that a Range keeps its two bounds, starts as zero to zero, and differs when either bound
 * does.
 */
#include "base/math/Range.h"

#include <gtest/gtest.h>

TEST(Range, HoldsItsBoundsAndComparesBoth)
{
    const QX::Range<int> frames(3, 7);
    EXPECT_EQ(3, frames.lo);
    EXPECT_EQ(7, frames.hi);
    EXPECT_EQ(QX::Range<int>(0, 0), QX::Range<int>());
    EXPECT_NE(QX::Range<int>(3, 8), frames);
    EXPECT_NE(QX::Range<int>(2, 7), frames);
    const QX::Range<float> values(-0.5f, 1.5f);
    EXPECT_EQ(QX::Range<float>(-0.5f, 1.5f), values);
}
