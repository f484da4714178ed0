/*
 * Checks velocities derived from two poses a time dt apart, and the unwrapping of rotation vectors
 * into a continuous run. The angular velocity is the rotation that takes the first matrix to the
 * second, as axis times angle over dt. unwrapRotationVector keeps its state in a
 * RotationVectorHistory that it reads and updates, so samples must be fed in order, with a
 * separate history for each channel.
 */
#include "base/math/tests/MathTestSupport.h"

#include "base/math/RotationVectorHistory.h"
#include "base/math/Velocity.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mathtest;
using QX::Matrix3;
using QX::Matrix4;
using QX::Vector3;

TEST(Velocity, AngularVelocityExamples)
{
    struct Case {
        const char* name;
        Matrix3 r1, r2;
        float dt;
        Vector3 omega;
    };
    // The turn of 5e-5 exceeds the comparison tolerance of 2e-5, so that case passes only if the
    // turn is treated as none. The matrix for four radians is also that of 2.28 about -z, which
    // would give -1.14 instead of 2.0.
    const Case cases[] = {
        {"a tenth about z in half a second", Matrix3(), rotZ(0.1), 0.5f, {0, 0, 0.2f}},
        {"no change", rotX(0.4), rotX(0.4), 0.5f, {0, 0, 0}},
        {"below the identity tolerance", Matrix3(), rotZ(5e-5), 1.0f, {0, 0, 0}},
        // More than half a turn is not replaced by the shorter turn back.
        {"four radians", Matrix3(), rotZ(4.0), 2.0f, {0, 0, 2.0f}},
        {"about y", Matrix3(), rotY(-0.3), 0.1f, {0, -3.0f, 0}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(vectorsNear(c.omega, QX::angularVelocity(c.r1, c.r2, c.dt), 2e-5)) << c.name;
}

TEST(Velocity, AngularVelocityIsGivenInTheFrameOfTheRows)
{
    // Turning 0.1 about R1's own z axis: that axis is R1's third row.
    const Matrix3 r1 = rotX(0.7);
    const Matrix3 r2 = product(rotZ(0.1), r1);
    const Vector3 omega = QX::angularVelocity(r1, r2, 0.25f);
    // 0.1 radians in 0.25 seconds is a rate of 0.4 along that row.
    EXPECT_TRUE(vectorsNear(r1.getRow(2) * 0.4f, omega, 1e-5));
}

TEST(Velocity, TransformVelocities)
{
    Matrix4 m1, m2;
    m1.setRotation(rotX(0.3));
    m2.setRotation(rotX(0.3));
    for (int c = 0; c < 3; ++c) {
        m1(3, c) = float(c);
        // The translations differ by c + 1, so by 1, 2 and 3; divided by 0.5 that gives 2, 4 and
        // 6.
        m2(3, c) = float(2 * c + 1);
    }
    Vector3 linear(9, 9, 9), angular(9, 9, 9);
    QX::transformVelocities(linear, angular, m1, m2, 0.5f);
    EXPECT_TRUE(vectorsNear(Vector3(2, 4, 6), linear, 1e-6));
    EXPECT_EQ(Vector3(0, 0, 0), angular);

    m2.setRotation(product(rotX(0.3), rotY(0.2)));
    Vector3 linear2, angular2;
    QX::velocitiesFromTransforms(m1, m2, 0.5f, linear2, angular2);
    EXPECT_EQ(linear, linear2);
    EXPECT_TRUE(vectorsNear(QX::angularVelocity(m1.getRotation(), m2.getRotation(), 0.5f), angular2, 0));
    EXPECT_NEAR(0.4, angular2.calcNorm(), 1e-5);
}

TEST(RotationVector, UnwrapsForwardThroughAWholeTurn)
{
    QX::RotationVectorHistory history;
    for (double theta = 0.1; theta < 9.0; theta += 0.5) {
        const double raw = std::fmod(theta, 2 * kPi);
        const Vector3 result = QX::unwrapRotationVector({0, 0, float(raw)}, history);
        EXPECT_TRUE(vectorsNear(Vector3(0, 0, float(theta)), result, 2e-5)) << theta;
    }
    // The last sample is 8.6, between one and two whole turns.
    EXPECT_EQ(1, history.revolutions);
}

TEST(RotationVector, UnwrapsBackwardPastMinusOneTurn)
{
    // Turning the other way the count goes negative; it must keep moving the
    // same way, or the result jumps by two turns at -2 pi.
    QX::RotationVectorHistory history;
    for (double theta = 0.3; theta > -9.0; theta -= 0.5) {
        double raw = std::fmod(theta, 2 * kPi);
        // fmod keeps the sign of theta, so a negative remainder is lifted by a turn: -0.2 becomes
        // 6.08.
        if (raw < 0)
            raw += 2 * kPi;
        const Vector3 result = QX::unwrapRotationVector({0, 0, float(raw)}, history);
        EXPECT_TRUE(vectorsNear(Vector3(0, 0, float(theta)), result, 2e-5)) << theta;
    }
    // The last sample, -8.7, is 3.87 less two turns.
    EXPECT_EQ(-2, history.revolutions);
}

TEST(RotationVector, AZeroVectorContinuesTheLastAxes)
{
    QX::RotationVectorHistory history;
    history.axisBeforeLast = {0, 0, 1};
    history.lastAxis = {0, 0, 1};
    history.lastRaw = {0, 0, 0.1f};
    history.revolutions = 1;
    // A zero vector has no axis, so the axis is carried on from the last two; the one counted turn
    // then gives 2 pi along z.
    EXPECT_TRUE(vectorsNear(Vector3(0, 0, 6.2831855f), QX::unwrapRotationVector({0, 0, 0}, history), 1e-6));
    EXPECT_EQ(Vector3(0, 0, 1), history.lastAxis);
    EXPECT_EQ(Vector3(0, 0, 0), history.lastRaw);

    // Axes turning back on themselves: P0 + 2 P1.
    history.axisBeforeLast = {1, 0, 0};
    history.lastAxis = {-1, 0.1f, 0};
    history.revolutions = 0;
    QX::unwrapRotationVector({0, 0, 0}, history);
    // (1, 0, 0) + 2 * (-1, 0.1, 0) = (-1, 0.2, 0), which is normalised before the comparison.
    Vector3 expected(-1, 0.2f, 0);
    EXPECT_TRUE(vectorsNear(expected.normalize(), history.lastAxis, 1e-6));
}
