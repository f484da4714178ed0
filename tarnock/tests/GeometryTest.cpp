/*
 * Pins down the angle convention that CalcAngle and CalcPos share: radians, 0 to the right,
 * growing towards positive y, which is down the screen. Tables fix the axis and diagonal
 * directions, and a round trip then checks that CalcPos undoes CalcAngle. The last test covers
 * turning doubles into ints, including values no int can hold.
 */
#include "tarnock/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

TEST(CalcAngle, AxisDirectionsAndIdenticalPoints)
{
    struct Case { TFloatPoint to; double expected; };
    const TFloatPoint from{10, 10};
    const Case cases[] = {
        {{10, 10}, std::numbers::pi},          // identical points
        {{20, 10}, 0.0},         // right
        {{0, 10}, std::numbers::pi},           // left
        {{10, 30}, std::numbers::pi / 2},      // below
        {{10, -5}, 3 * std::numbers::pi / 2},  // above
        {{20, 20}, std::numbers::pi / 4},      // down-right
        {{0, 20}, 3 * std::numbers::pi / 4},   // down-left
        {{0, 0}, 5 * std::numbers::pi / 4},    // up-left
        {{20, 0}, 7 * std::numbers::pi / 4},   // up-right
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CalcAngle(from, c.to), c.expected, 1e-12) << c.to.x << "," << c.to.y;
}

TEST(CalcAngle, AlwaysInHalfOpenRange)
{
    for (int i = 0; i < 360; ++i) {
        double a = i * std::numbers::pi / 180;
        TFloatPoint to{static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a))};
        double got = CalcAngle({0, 0}, to);
        EXPECT_GE(got, 0.0);
        EXPECT_LT(got, 2 * std::numbers::pi);
        // No wrap-around is needed in this comparison: i = 0 gives a y of exactly 0, and the
        // largest angle, 359 degrees, stays about 0.017 short of a full turn. The tolerance
        // absorbs the float coordinates.
        EXPECT_NEAR(got, a, 1e-5) << i;
    }
}

TEST(CalcPos, QuadrantsAndOutOfRangeAngles)
{
    struct Case { double angle; float x; float y; };
    const Case cases[] = {
        {0, 110, 50}, {std::numbers::pi / 2, 100, 60}, {std::numbers::pi, 90, 50}, {3 * std::numbers::pi / 2, 100, 40},
        {-std::numbers::pi / 2, 100, 40}, {2 * std::numbers::pi, 110, 50}, {5 * std::numbers::pi / 2, 100, 60}, {-std::numbers::pi, 90, 50},
    };
    for (const Case& c : cases) {
        TFloatPoint p = CalcPos({100, 50}, 10, c.angle);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.angle;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.angle;
    }
    // Compared exactly: angles a full turn apart must give the same point, here about (3, -21).
    EXPECT_EQ(CalcPos({3, 4}, 25, -std::numbers::pi / 2), CalcPos({3, 4}, 25, 3 * std::numbers::pi / 2));
}

TEST(CalcPos, InvertsCalcAngle)
{
    TFloatPoint from{12.5f, -7.25f};
    // One target in each quadrant around `from`.
    for (TFloatPoint to : {TFloatPoint{40, 3}, TFloatPoint{-20, 9}, TFloatPoint{-1, -30}, TFloatPoint{30, -44}}) {
        double d = std::hypot(to.x - from.x, to.y - from.y);
        TFloatPoint back = CalcPos(from, d, CalcAngle(from, to));
        EXPECT_NEAR(back.x, to.x, 1e-3);
        EXPECT_NEAR(back.y, to.y, 1e-3);
    }
}

TEST(Rounding, HalvesToEvenAndSaturates)
{
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(3.5), 4);
    EXPECT_EQ(RoundToInt(-2.5), -2);
    EXPECT_EQ(RoundToInt(2.6), 3);
    // A plain cast of NaN or 1e300 to int is undefined in C++, so these results depend on explicit
    // handling.
    EXPECT_EQ(RoundToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(2.9), 2);
}
