#include "base/math/MapRangeClamped.h"

#include <gtest/gtest.h>

namespace {

struct MapCase {
    double lo, hi, outLo, outHi, x, expected;
};

class MapRangeClampedCases : public testing::TestWithParam<MapCase> {};

TEST_P(MapRangeClampedCases, MapsFromTheMiddlesAndPinsAtTheEnds)
{
    const MapCase& c = GetParam();
    EXPECT_DOUBLE_EQ(c.expected, QX::mapRangeClamped(c.lo, c.hi, c.outLo, c.outHi, c.x));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MapRangeClampedCases,
    testing::Values(MapCase{0.0, 10.0, 0.1, 0.5, 5.0, 0.3},   // inside
                    MapCase{0.0, 10.0, 0.1, 0.5, 2.5, 0.2},   // inside, off the middle
                    MapCase{0.0, 10.0, 0.1, 0.5, -1.0, 0.1},  // below
                    MapCase{0.0, 10.0, 0.1, 0.5, 0.0, 0.1},   // at the lower end
                    MapCase{0.0, 10.0, 0.1, 0.5, 10.0, 0.5},  // at the upper end
                    MapCase{0.0, 10.0, 0.1, 0.5, 12.0, 0.5},  // above
                    MapCase{0.0, 10.0, 0.5, 0.1, 7.5, 0.2},   // falling output range
                    MapCase{3.0, 3.0, 1.0, 2.0, 3.0, 2.0},    // empty range, at it: the upper value
                    MapCase{3.0, 3.0, 1.0, 2.0, 2.9, 1.0},    // empty range, below: the lower value
                    MapCase{-1.0, 1.0, -4.0, 4.0, 0.25, 1.0}));

} // namespace
