/*
 * Pins down the quaternion functions: conversions to and from twist-swing triples, matrices and
 * axis-angle, then normalising, slerp and unwrapped interpolation. Quaternions are stored scalar
 * first, as w, x, y, z. Fixed examples settle signs and branch choices, while loops over random
 * rotations check that going there and back keeps the rotation. Since q and -q are the same
 * rotation, comparing components is stricter than comparing rotations, and the tests use both. The
 * interpolation tests pass histories that the calls update, so the order of those calls matters.
 */
#include "base/math/tests/MathTestSupport.h"

#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Quat.h"
#include "base/math/RotationVectorHistory.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mathtest;
using QX::Matrix3;
using QX::Vector3;
using QX::Vector4;
namespace Quat = QX::Quat;

TEST(Quat, TwistSwingExamples)
{
    // A triple holds tangents of quarter angles, so tan(pi/8) stands for a quarter turn: four
    // times pi/8 is pi/2.
    const float t8 = float(std::tan(kPi / 8));
    const float h = 0.7071068f;
    struct Case {
        Vector3 ts;
        Vector4 q;
        Vector3 from, to; // a vector and its image
    };
    // The first component turns about x, the second about -z and the third about y. The second
    // case shows the minus: {0, t8, 0} gives a last component of -h and takes x to -y.
    for (const Case& c : {Case{{t8, 0, 0}, {h, h, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                          Case{{0, t8, 0}, {h, 0, 0, -h}, {1, 0, 0}, {0, -1, 0}},
                          Case{{0, 0, t8}, {h, 0, h, 0}, {1, 0, 0}, {0, 0, -1}},
                          Case{{0, 0, 0}, {1, 0, 0, 0}, {1, 2, 3}, {1, 2, 3}}}) {
        const Vector4 q = Quat::fromTS(c.ts);
        EXPECT_TRUE(vectorsNear(c.q, q, 1e-6));
        EXPECT_TRUE(vectorsNear(c.to, c.from.transform(Quat::toMatrix(q)), 1e-6));
        EXPECT_TRUE(vectorsNear(c.ts, Quat::toTS(q), 1e-6));
        // With w <= 0 the same rotation comes out of the other branch of d.
        EXPECT_TRUE(vectorsNear(c.ts, Quat::toTS(Vector4::scale(q, -1)), 1e-6));
        Matrix3 m;
        m.fromTS(c.ts);
        EXPECT_TRUE(vectorsNear(c.ts, m.toTS(), 1e-6));
    }
}

TEST(Quat, TwistIsAppliedAfterTheSwing)
{
    // The twist alone and the swing alone are multiplied and compared with the triple that holds
    // both. With the twist as the left factor the swing acts first; swapping the factors would
    // give another rotation, because the axes differ.
    const Vector4 twist = Quat::fromTS({float(std::tan(0.3 / 4)), 0, 0});
    const Vector4 swing = Quat::fromTS({0, float(std::tan(0.5 / 4)), float(std::tan(-0.2 / 4))});
    const Vector4 both = Quat::fromTS({float(std::tan(0.3 / 4)), float(std::tan(0.5 / 4)), float(std::tan(-0.2 / 4))});
    // q = q_twist * q_swing (Hamilton product, scalar first).
    const auto hamilton = [](const Vector4& a, const Vector4& b) {
        return Vector4(a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3],
                       a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
                       a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1],
                       a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]);
    };
    EXPECT_TRUE(vectorsNear(hamilton(twist, swing), both, 1e-6));
}

TEST(Quat, HalfTurnSwingTakesTheSecondBranch)
{
    // A half turn is tan(pi/4) = 1 in the triple, and the one about +z comes out as -1 because the
    // second component counts about -z. With w and x both zero there is no twist to recover, and
    // it is given as 0.
    EXPECT_TRUE(vectorsNear(Vector3(0, -1, 0), Quat::toTS({0, 0, 0, 1}), 0));
    EXPECT_TRUE(vectorsNear(Vector3(0, 0, 1), Quat::toTS({0, 0, 1, 0}), 0));
}

TEST(Quat, TwistSwingRoundTripsOnRandomRotations)
{
    RandomRotations random;
    for (int i = 0; i < 200; ++i) {
        const Vector4 q = random.quaternion();
        const Vector3 ts = Quat::toTS(q);
        EXPECT_TRUE(quaternionsSameRotation(q, Quat::fromTS(ts), 2e-5)) << i;
        const Vector3 tsa = Quat::toTSA(q);
        // TSA holds the angles themselves, four times the arc tangents of the TS components.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(4.0 * std::atan(ts[k]), tsa[k], 1e-6);
        EXPECT_TRUE(quaternionsSameRotation(q, Quat::fromTSA(tsa), 2e-5)) << i;
    }
}

TEST(Quat, ToAxisAngle)
{
    struct Case {
        Vector4 q;
        Vector3 axis;
        float angle;
    };
    const float h = 0.70710678f;
    // The identity has no axis of its own and reports x. The angle is twice the arc cosine of w
    // and is not reduced to the shorter way: w = -h gives 2 * 135 = 270 degrees, or 4.712389.
    for (const Case& c : {Case{{1, 0, 0, 0}, {1, 0, 0}, 0.0f}, Case{{h, 0, h, 0}, {0, 1, 0}, 1.5707964f},
                          Case{{0, 0, 0, 1}, {0, 0, 1}, 3.1415927f}, Case{{-h, 0, 0, h}, {0, 0, 1}, 4.712389f},
                          // Slightly past one: normalised before the arc cosine.
                          Case{{1.0000001f, 0, 0, 0}, {1, 0, 0}, 0.0f},
                          Case{{1.5f, 0, 0, 0}, {1, 0, 0}, 0.0f},
                          Case{{-1.0000001f, 0, 0, 0}, {1, 0, 0}, 6.2831855f}}) {
        Vector3 axis;
        float angle = -1;
        Quat::toAxisAngle(c.q, axis, angle);
        EXPECT_TRUE(vectorsNear(c.axis, axis, 1e-6));
        EXPECT_NEAR(c.angle, angle, 1e-6) << c.q[0];
    }
}

TEST(Quat, NormalizeLeavesTheZeroQuaternion)
{
    Vector4 zero;
    Quat::normalize(zero);
    EXPECT_EQ(Vector4(), zero);
    Vector4 q(0, 3, 0, 4);
    Quat::normalize(q);
    EXPECT_EQ(Vector4(0, 0.6f, 0, 0.8f), q);
}

TEST(Quat, SlerpTakesTheShortWayAndMixesNearlyEqualOnesLinearly)
{
    Vector4 a, b;
    a.setAxisAngle({0, 0, 1}, 0.0f);
    b.setAxisAngle({0, 0, 1}, 1.0f);
    Vector4 expected;
    expected.setAxisAngle({0, 0, 1}, 0.25f);
    EXPECT_TRUE(vectorsNear(expected, Quat::slerp(a, b, 0.25f), 1e-6));
    // Negative dot product: towards -b, which is the same rotation.
    EXPECT_TRUE(vectorsNear(expected, Quat::slerp(a, Vector4::scale(b, -1), 0.25f), 1e-6));
    // 1 - d below 1e-4: the plain weighted sum, not normalised.
    const Vector4 c(1, 0, 0, 0), d(0.99995f, 0.01f, 0, 0);
    // The sum has w = (1 + 0.99995) / 2 = 0.999975 and a length of about 0.9999875. Normalising it
    // would move w by about 1.25e-5, far beyond the 1e-7 tolerance.
    const Vector4 mixed = Quat::slerp(c, d, 0.5f);
    EXPECT_TRUE(vectorsNear(Vector4(0.999975f, 0.005f, 0, 0), mixed, 1e-7));
}

TEST(Quat, FromMatrixCoversEachBranch)
{
    struct Case {
        const char* name;
        Matrix3 m;
        Vector4 q;
    };
    const float h = 0.70710678f;
    // A trace above zero takes the first branch; otherwise the largest diagonal element picks the
    // component, the lower index winning a tie. For the negated identity that is i = 0, with x =
    // sqrt(1 - 1 + 1 + 1) / 2 = 0.7071. The last three matrices are not rotations, and their
    // results are not of unit length.
    const Case cases[] = {
        {"identity", Matrix3(), {1, 0, 0, 0}},
        {"quarter turn about z, trace > 0", rotZ(kPi / 2), {h, 0, 0, h}},
        {"half turn about x, i = 0", rotX(kPi), {0, 1, 0, 0}},
        {"half turn about y, i = 1", rotY(kPi), {0, 0, 1, 0}},
        {"half turn about z, i = 2", rotZ(kPi), {0, 0, 0, 1}},
        {"-2.5 about x: second branch, w negative", rotX(-2.5), {float(-std::cos(1.25)), float(std::sin(1.25)), 0, 0}},
        {"all diagonal equal: the lowest index", Matrix3({-1, 0, 0}, {0, -1, 0}, {0, 0, -1}), {0, h, 0, 0}},
        {"tie of y and z keeps y", Matrix3({-1, 0, 0}, {0, 0, 0}, {0, 0, 0}), {0, 0, h, 0}},
        {"zero matrix", Matrix3({0, 0, 0}, {0, 0, 0}, {0, 0, 0}), {0, 0.5f, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(vectorsNear(c.q, Quat::fromMatrix(c.m), 1e-6)) << c.name;
    }
}

TEST(Quat, MatrixRoundTripsOnRandomRotations)
{
    RandomRotations random;
    for (int i = 0; i < 200; ++i) {
        const Vector4 q = random.quaternion();
        const Matrix3 m = Quat::toMatrix(q);
        EXPECT_TRUE(QX::isOrthonormalRotation(m, 1e-5f));
        EXPECT_TRUE(quaternionsSameRotation(q, Quat::fromMatrix(m), 2e-6)) << i;
        QX::Matrix4 transform;
        transform.setRotationQuat(q);
        // Exact equality: the 3x3 and the 4x4 route have to agree completely, not just within a
        // tolerance.
        EXPECT_EQ(Quat::fromMatrix(m), Quat::fromMatrix4(transform));
        Vector4 out;
        Quat::fromTransform(out, transform);
        EXPECT_EQ(out, transform.getRotationQuaternion());
        // The matrix turns vectors as the quaternion does.
        const Vector3 v = random.vector(-3, 3);
        EXPECT_TRUE(vectorsNear(q.rotateVector(v), v.transform(m), 1e-5));
    }
}

TEST(Quat, ToMatrixOrthonormalisesAQuaternionOffUnitLength)
{
    const Matrix3 m = Quat::toMatrix({2, 0, 0, 0});
    EXPECT_TRUE(matricesNear(Matrix3(), m, 1e-7));
    Vector4 q;
    q.setAxisAngle({0, 1, 0}, 0.7f);
    // Scaled by 1.1 the squared norm is 1.21, yet the matrix must match that of the unit
    // quaternion.
    EXPECT_TRUE(matricesNear(rotY(0.7), Quat::toMatrix(Vector4::scale(q, 1.1f)), 1e-6));
}

TEST(Quat, ToMatrixOfANearlyUnitQuaternionIsOrthonormalAsIs)
{
    // Squared norms within 1e-6 of 1 make matrices that pass the orthonormality
    // check untouched, so toMatrix hands them back without it.
    RandomRotations random;
    for (const double squaredNorm : {1.0 - 1e-6, 1.0 - 3e-7, 1.0 + 3e-7, 1.0 + 1e-6}) {
        for (int i = 0; i < 100; ++i) {
            const Vector4 q = Vector4::scale(random.quaternion(), float(std::sqrt(squaredNorm)));
            const Matrix3 m = Quat::toMatrix(q);
            EXPECT_TRUE(QX::isOrthonormalRotation(m, 1e-5f)) << squaredNorm << " " << i;
            EXPECT_TRUE(quaternionsSameRotation(q, Quat::fromMatrix(m), 2e-6)) << squaredNorm << " " << i;
        }
    }
}

TEST(Quat, VectorPairIsTheAxisAngleBetweenDirections)
{
    Vector3 axis;
    float angle = 0;
    EXPECT_FALSE(Quat::fromVectorPair({0, 0, 1}, {1, 0, 0}, axis, angle));
    EXPECT_TRUE(vectorsNear(Vector3(0, 1, 0), axis, 1e-7));
    EXPECT_NEAR(kPi / 2, angle, 1e-6);
    // Opposite directions have no single axis between them, so the call returns true and the axis
    // is left unchecked here.
    EXPECT_TRUE(Quat::fromVectorPair({0, 0, 1}, {0, 0, -1}, axis, angle));
    EXPECT_NEAR(kPi, angle, 1e-6);
}

TEST(Quat, InterpolateUnwrappedMixesTheUnwrappedRotationVectors)
{
    Vector4 q1, q2, expected;
    q1.setAxisAngle({0, 0, 1}, 0.2f);
    q2.setAxisAngle({0, 0, 1}, 0.6f);
    QX::RotationVectorHistory h1, h2;
    // 0.2 + 0.25 * (0.6 - 0.2) = 0.3 radians.
    expected.setAxisAngle({0, 0, 1}, 0.3f);
    EXPECT_TRUE(vectorsNear(expected, Quat::interpolateUnwrapped(q1, q2, 0.25f, h1, h2), 1e-6));
}

TEST(Quat, InterpolateUnwrappedKeepsTheWayTheChannelTurned)
{
    // 3.0 and 3.5 radians about z, the second given as its negation, whose
    // axis-angle is 2.78 about -z. The second channel last saw 3.3 about z,
    // (reached from 2.0), so unwrapping reads it as 3.5 about z again.
    Vector4 q1, q2, expected;
    q1.setAxisAngle({0, 0, 1}, 3.0f);
    q2.setAxisAngle({0, 0, 1}, 3.5f);
    QX::RotationVectorHistory h1, h2;
    // Only h2 is seeded; h1 stays fresh because 3.0 is to be taken as it is.
    QX::unwrapRotationVector({0, 0, 2.0f}, h2);
    QX::unwrapRotationVector({0, 0, 3.3f}, h2);
    ASSERT_EQ(0, h2.revolutions);
    const Vector4 mid = Quat::interpolateUnwrapped(q1, Vector4::scale(q2, -1), 0.5f, h1, h2);
    expected.setAxisAngle({0, 0, 1}, 3.25f);
    EXPECT_TRUE(vectorsNear(expected, mid, 1e-5));
    // The count runs along the raw axis, -z: 2.78 less one turn of 6.28 is -3.5 about -z, which is
    // 3.5 about z. Without it 3.0 would be mixed with -2.78.
    EXPECT_EQ(-1, h2.revolutions);
}
