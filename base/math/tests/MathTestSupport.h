/*
 * Shared helpers for the math tests: reference rotations, tolerance checks and repeatable random
 * input. The checks return a gtest AssertionResult, so a failing EXPECT_TRUE prints which element
 * was off and the values involved. Random quaternions and vectors all draw from one seeded engine.
 */
#pragma once

#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Quat.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace mathtest {

inline constexpr double kPi = 3.14159265358979323846;

// Single-axis rotations built from their own tables, independent of the
// conversions under test.
inline QX::Matrix3 rotX(double a)
{
    const float c = float(std::cos(a)), s = float(std::sin(a));
    // Rows are the images of the axes, as vectors multiply from the left: (0, 1, 0) maps to (0, c,
    // s), the same direction as Vector3::radRotateX.
    return QX::Matrix3({1, 0, 0}, {0, c, s}, {0, -s, c});
}
inline QX::Matrix3 rotY(double a)
{
    const float c = float(std::cos(a)), s = float(std::sin(a));
    // The signs sit opposite to the other two tables because a positive turn takes z towards x:
    // (0, 0, 1) maps to (s, 0, c).
    return QX::Matrix3({c, 0, -s}, {0, 1, 0}, {s, 0, c});
}
inline QX::Matrix3 rotZ(double a)
{
    const float c = float(std::cos(a)), s = float(std::sin(a));
    return QX::Matrix3({c, s, 0}, {-s, c, 0}, {0, 0, 1});
}
// Axis 0 is x and 1 is y; any other number gives z.
inline QX::Matrix3 rotAxis(int axis, double a)
{
    return axis == 0 ? rotX(a) : axis == 1 ? rotY(a) : rotZ(a);
}

// With row vectors the product applies a first and then b.
inline QX::Matrix3 product(const QX::Matrix3& a, const QX::Matrix3& b)
{
    QX::Matrix3 out;
    a.multiply(out, b);
    return out;
}

inline testing::AssertionResult matricesNear(const QX::Matrix3& expected, const QX::Matrix3& actual, double tol)
{
    for (int i = 0; i < 9; ++i) {
        // The negated test makes a NaN difference fail, which a plain "greater than" would let
        // through.
        if (!(std::fabs(expected.m_elements[i] - actual.m_elements[i]) <= tol)) {
            auto failure = testing::AssertionFailure() << "element " << i << ": expected "
                                                       << expected.m_elements[i] << " got "
                                                       << actual.m_elements[i] << "\n";
            for (int r = 0; r < 3; ++r)
                failure << "  " << actual(r, 0) << " " << actual(r, 1) << " " << actual(r, 2) << "\n";
            return failure;
        }
    }
    return testing::AssertionSuccess();
}

inline testing::AssertionResult matricesNear(const QX::Matrix4& expected, const QX::Matrix4& actual, double tol)
{
    for (int i = 0; i < 16; ++i) {
        if (!(std::fabs(expected.m_elements[i] - actual.m_elements[i]) <= tol))
            return testing::AssertionFailure() << "element " << i << ": expected " << expected.m_elements[i]
                                               << " got " << actual.m_elements[i];
    }
    return testing::AssertionSuccess();
}

// V needs only an index operator, and count must not exceed its number of elements. The overloads
// below supply the right count for each type.
template <typename V>
testing::AssertionResult vectorsNear(const V& expected, const V& actual, double tol, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!(std::fabs(expected[i] - actual[i]) <= tol)) {
            auto failure = testing::AssertionFailure() << "component " << i << ": expected (";
            for (int j = 0; j < count; ++j)
                failure << expected[j] << (j + 1 < count ? ", " : ")");
            failure << " got (";
            for (int j = 0; j < count; ++j)
                failure << actual[j] << (j + 1 < count ? ", " : ")");
            return failure;
        }
    }
    return testing::AssertionSuccess();
}

inline testing::AssertionResult vectorsNear(const QX::Vector3& e, const QX::Vector3& a, double tol)
{
    return vectorsNear(e, a, tol, 3);
}
inline testing::AssertionResult vectorsNear(const QX::Vector4& e, const QX::Vector4& a, double tol)
{
    return vectorsNear(e, a, tol, 4);
}

// Equal as rotations: q and -q are the same rotation.
inline testing::AssertionResult quaternionsSameRotation(const QX::Vector4& e, const QX::Vector4& a, double tol)
{
    // Tries a as it stands, then negated. If both fail, the message comes from the second try and
    // shows a with its signs flipped.
    if (vectorsNear(e, a, tol))
        return testing::AssertionSuccess();
    return vectorsNear(e, QX::Vector4::scale(a, -1.0f), tol);
}

// Random unit quaternions from a fixed seed, so every run sees the same.
class RandomRotations {
public:
    explicit RandomRotations(unsigned seed = 20261213u) : m_engine(seed) {}
    QX::Vector4 quaternion()
    {
        // Four independent normal draws have no preferred direction, so after normalising the
        // rotations are spread evenly.
        std::normal_distribution<double> normal;
        QX::Vector4 q(float(normal(m_engine)), float(normal(m_engine)), float(normal(m_engine)),
                      float(normal(m_engine)));
        QX::Quat::normalize(q);
        return q;
    }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_engine); }
    QX::Vector3 vector(double lo, double hi)
    {
        // Braces fix the order of the draws as x, y, z.
        return {float(uniform(lo, hi)), float(uniform(lo, hi)), float(uniform(lo, hi))};
    }
    QX::Vector3 unitVector()
    {
        QX::Vector3 v;
        // Short vectors are drawn again, as a zero vector would stay zero in normalize and break
        // the unit length.
        do
            v = vector(-1, 1);
        while (v.calcNorm() < 0.1f);
        return v.normalize();
    }

private:
    // Every draw advances this engine, so adding or reordering calls in a test changes the values
    // that follow.
    std::mt19937 m_engine;
};

} // namespace mathtest
