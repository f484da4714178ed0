#pragma once

namespace QX {

// Exact float constants of the orientation code: single-precision pi and
// two pi, and the double two pi used where revolutions are multiplied out.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr double kTwoPiDouble = 6.283185307179586;

} // namespace QX

// Both bounds are strict: a value exactly at +-tolerance is not near zero.
inline bool isNearlyZero(double value, double tolerance)
{
    return -tolerance < value && value < tolerance;
}

inline bool isNearlyEqual(double a, double b, double tolerance)
{
    return isNearlyZero(a - b, tolerance);
}

// Equal as angles: b may be off by one whole turn either way.
inline bool isNearlyEqualAngle(double a, double b, double tolerance)
{
    return isNearlyEqual(a, b, tolerance) || isNearlyEqual(a, b - QX::kTwoPiDouble, tolerance)
        || isNearlyEqual(a, b + QX::kTwoPiDouble, tolerance);
}
