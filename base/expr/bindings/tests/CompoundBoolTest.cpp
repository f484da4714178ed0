/*
 * Checks that CompoundBool changes one flag at a time and reads each flag by its own bit.
 */
#include "base/expr/bindings/CompoundBool.h"

#include <gtest/gtest.h>

namespace {

enum class Fixed : unsigned { X = 1, Y = 2, Z = 4 };

TEST(CompoundBool, SetTouchesOnlyItsOwnBitAndOnlyWhenItDiffers)
{
    struct Case {
        unsigned start;
        Fixed flag;
        bool value;
        unsigned expected;
    };
    // Clearing Z in 5 (4 + 1) leaves 1. Bit 64 belongs to no flag and must survive: 65 with Z set
    // becomes 69.
    const Case cases[] = {
        {7, Fixed::X, true, 7},  {7, Fixed::X, false, 6}, {0, Fixed::Y, true, 2},
        {0, Fixed::Y, false, 0}, {5, Fixed::Z, false, 1}, {64 | 1, Fixed::Z, true, 64 | 5},
    };
    for (const Case& c : cases) {
        CompoundBool<Fixed> flags(c.start);
        flags.set(c.flag, c.value);
        EXPECT_EQ(flags.getBits(), c.expected) << "start " << c.start;
        EXPECT_EQ(flags.get(c.flag), c.value);
    }
}

TEST(CompoundBool, StartsEmptyAndReadsEachFlag)
{
    CompoundBool<Fixed> flags;
    EXPECT_FALSE(flags.get(Fixed::X));
    // 6 is 2 + 4, so Y and Z are set and X is not.
    flags.setBits(6);
    EXPECT_FALSE(flags.get(Fixed::X));
    EXPECT_TRUE(flags.get(Fixed::Y));
    EXPECT_TRUE(flags.get(Fixed::Z));
}

} // namespace
