/*
 * Converts between points and angles, and turns doubles into ints without overflow. CalcPos and
 * CalcAngle work quadrant by quadrant, and both integer conversions end in ClampToInt.
 */
#include "tarnock/Geometry.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

int ClampToInt(double value)
{
    // NaN fails both range checks below and would reach the cast, which is undefined for it, as it
    // is for values out of range.
    if (std::isnan(value))
        return 0;
    constexpr double kLo = std::numeric_limits<int>::min();
    constexpr double kHi = std::numeric_limits<int>::max();
    if (value <= kLo)
        return std::numeric_limits<int>::min();
    if (value >= kHi)
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace

TFloatPoint CalcPos(TFloatPoint start, double d, double a)
{
    // Each quadrant is evaluated on its own reduced angle, which keeps the
    // exact axis directions free of sign noise.
    double x = start.x;
    double y = start.y;
    if (a >= 0 && a < kPi / 2)
        return {static_cast<float>(x + d * std::cos(a)), static_cast<float>(y + d * std::sin(a))};
    if (a >= kPi / 2 && a < kPi)
        return {static_cast<float>(x - d * std::cos(kPi - a)), static_cast<float>(y + d * std::sin(kPi - a))};
    if (a >= kPi && a < 3 * kPi / 2)
        return {static_cast<float>(x - d * std::cos(a - kPi)), static_cast<float>(y - d * std::sin(a - kPi))};
    // Also takes negative angles and those of 2π or more, which works because sine and cosine
    // repeat every 2π.
    return {static_cast<float>(x + d * std::cos(2 * kPi - a)), static_cast<float>(y - d * std::sin(2 * kPi - a))};
}

double CalcAngle(TFloatPoint from, TFloatPoint to)
{
    // Equal heights are handled first, as the division below would be by zero.
    if (from.y == to.y)
        return from.x >= to.x ? kPi : 0.0;
    // t is the angle away from the vertical, from 0 up to π/2. From (0, 0) to (1, 1) it is π/4,
    // and the result is π/2 - π/4 = π/4.
    double t = std::atan(std::fabs((static_cast<double>(from.x) - to.x) / (static_cast<double>(from.y) - to.y)));
    if (from.y < to.y)
        return from.x > to.x ? kPi / 2 + t : kPi / 2 - t;
    return from.x > to.x ? 3 * kPi / 2 - t : 3 * kPi / 2 + t;
}

int RoundToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return ClampToInt(std::nearbyint(value)); // default rounding: halves to even
}

int TruncToInt(double value)
{
    return ClampToInt(std::trunc(value));
}
