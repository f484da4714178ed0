#include "tarnock/Geometry.h"
#include "tarnock/tests/Pi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CalcAngle, AxisDirectionsAndIdenticalPoints)
{
    struct Case { TFloatPoint to; double expected; };
    const TFloatPoint from{10, 10};
    const Case cases[] = {
        {{10, 10}, Pi},          // identical points
        {{20, 10}, 0.0},         // right
        {{0, 10}, Pi},           // left
        {{10, 30}, Pi / 2},      // below
        {{10, -5}, 3 * Pi / 2},  // above
        {{20, 20}, Pi / 4},      // down-right
        {{0, 20}, 3 * Pi / 4},   // down-left
        {{0, 0}, 5 * Pi / 4},    // up-left
        {{20, 0}, 7 * Pi / 4},   // up-right
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CalcAngle(from, c.to), c.expected, 1e-12) << c.to.x << "," << c.to.y;
}

TEST(CalcAngle, AlwaysInHalfOpenRange)
{
    for (int i = 0; i < 360; ++i) {
        double a = i * Pi / 180;
        TFloatPoint to{static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a))};
        double got = CalcAngle({0, 0}, to);
        EXPECT_GE(got, 0.0);
        EXPECT_LT(got, 2 * Pi);
        EXPECT_NEAR(got, a, 1e-5) << i;
    }
}

TEST(CalcPos, QuadrantsAndOutOfRangeAngles)
{
    struct Case { double angle; float x; float y; };
    const Case cases[] = {
        {0, 110, 50}, {Pi / 2, 100, 60}, {Pi, 90, 50}, {3 * Pi / 2, 100, 40},
        {-Pi / 2, 100, 40}, {2 * Pi, 110, 50}, {5 * Pi / 2, 100, 60}, {-Pi, 90, 50},
    };
    for (const Case& c : cases) {
        TFloatPoint p = CalcPos({100, 50}, 10, c.angle);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.angle;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.angle;
    }
    EXPECT_EQ(CalcPos({3, 4}, 25, -Pi / 2), CalcPos({3, 4}, 25, 3 * Pi / 2));
}

TEST(CalcPos, InvertsCalcAngle)
{
    TFloatPoint from{12.5f, -7.25f};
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
    EXPECT_EQ(RoundToInt(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(TruncToInt(-2.9), -2);
    EXPECT_EQ(TruncToInt(2.9), 2);
}
