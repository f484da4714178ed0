/*
 * Exercises the vector classes: rotation, normalising, perpendiculars, the axis and angle between
 * directions, matrix transforms and comparison. Vectors are rows that stand to the left of the
 * matrix, and a positive angle about z turns x towards y. Tables of cases cover the special
 * branches, and random vectors the general relations. Several methods change the vector itself, so
 * tests copy the input where they still need it. A Vector4 serves both as a homogeneous point,
 * with w last, and as a quaternion, with the scalar first.
 */
#include "base/math/tests/MathTestSupport.h"

#include "base/math/CompareException.h"
#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace mathtest;
using QX::Matrix3;
using QX::Matrix4;
using QX::Vector3;
using QX::Vector4;

TEST(Vector3, SingleAxisRotationsAreRightHanded)
{
    struct Case {
        int axis;
        Vector3 in, out;
    };
    const float quarter = 1.5707964f;
    // The last case shows that the component along the axis stays: (2, 3, 4) about z keeps its 4,
    // while x and y become -3 and 2.
    for (const Case& c : {Case{0, {0, 1, 0}, {0, 0, 1}}, Case{0, {0, 0, 1}, {0, -1, 0}},
                          Case{1, {0, 0, 1}, {1, 0, 0}}, Case{1, {1, 0, 0}, {0, 0, -1}},
                          Case{2, {1, 0, 0}, {0, 1, 0}}, Case{2, {0, 1, 0}, {-1, 0, 0}},
                          Case{2, {2, 3, 4}, {-3, 2, 4}}}) {
        Vector3 v = c.in;
        if (c.axis == 0)
            v.radRotateX(quarter);
        else if (c.axis == 1)
            v.radRotateY(quarter);
        else
            v.radRotateZ(quarter);
        EXPECT_TRUE(vectorsNear(c.out, v, 1e-6)) << "axis " << c.axis;
    }
}

TEST(Vector3, ArbitraryRotationAgreesWithSingleAxisRotations)
{
    RandomRotations random;
    for (int i = 0; i < 20; ++i) {
        const Vector3 v = random.vector(-5, 5);
        const float angle = float(random.uniform(-6, 6));
        Vector3 byAxis = v, byArbitrary = v, byForwarder = v;
        byAxis.radRotateY(angle);
        byArbitrary.radArbitraryRotate({0, 1, 0}, angle);
        byForwarder.rotateAroundAxis({0, 1, 0}, angle);
        EXPECT_TRUE(vectorsNear(byAxis, byArbitrary, 1e-5));
        EXPECT_EQ(byArbitrary, byForwarder);
    }
}

TEST(Vector3, NormalizeLeavesAZeroVectorAndScalesOthers)
{
    Vector3 zero;
    EXPECT_EQ(Vector3(0, 0, 0), zero.normalize());
    Vector3 v(3, 0, 4);
    v.normalize2();
    EXPECT_TRUE(vectorsNear(Vector3(0.6f, 0, 0.8f), v, 1e-7));
    EXPECT_FLOAT_EQ(5.0f, Vector3(3, 4, 0).calcNorm());
}

TEST(Vector3, UnitLengthTestIncludesBothEnds)
{
    // 1.01f - 1 and 1 - 0.99f are rounded and may land just past 0.01f, so the tolerance gets 1e-7
    // extra to test the end itself.
    EXPECT_TRUE(Vector3(1.01f, 0, 0).isUnitLength(0.01f + 1e-7f));
    EXPECT_TRUE(Vector3(0, 0.99f, 0).isUnitLength(0.01f + 1e-7f));
    EXPECT_FALSE(Vector3(1.02f, 0, 0).isUnitLength(0.01f));
    EXPECT_FALSE(Vector3(0, 0, 0.98f).isUnitLength(0.01f));
    // Comparisons with NaN are false, so the check must be phrased so that a false comparison
    // means not of unit length.
    EXPECT_FALSE(Vector3(std::nanf(""), 0, 0).isUnitLength(0.5f));
}

TEST(Vector3, OrthogonalIsAUnitPerpendicular)
{
    EXPECT_TRUE(vectorsNear(Vector3(0, 0, 1), Vector3(1, 0, 0).getOrthogonal(), 1e-7));
    EXPECT_TRUE(vectorsNear(Vector3(0, 0, 0), Vector3(0, 0, 0).getOrthogonal(), 0));
    RandomRotations random;
    for (int i = 0; i < 50; ++i) {
        const Vector3 v = random.vector(-10, 10);
        const Vector3 o = v.getOrthogonal();
        EXPECT_NEAR(1.0, o.calcNorm(), 1e-6);
        // Dividing by the length of v turns the dot product into the cosine of the angle, so the
        // tolerance does not depend on how long v is.
        EXPECT_NEAR(0.0, o.dot(v) / v.calcNorm(), 1e-6);
    }
    Vector3 set;
    set.getOrthonormalVector({0, 2, 0});
    EXPECT_EQ(Vector3(0, 2, 0).getOrthogonal(), set);
}

TEST(Vector3, AxisAngleToCoversEachCase)
{
    struct Case {
        Vector3 a, b;
        bool degenerate;
        float angle;
        Vector3 axis;
    };
    const float half = 0.70710678f;
    // The result is true for parallel or opposite directions, where the cross product gives no
    // axis; the axis is then a perpendicular of b, as the 1.00005 case and the opposite case show.
    // A zero vector does not count as degenerate: its dot product is 0, so the angle is a quarter
    // turn and the axis is zero.
    for (const Case& c : {
             Case{{1, 0, 0}, {1, 0, 0}, true, 0.0f, Vector3(1, 0, 0).getOrthogonal()},
             Case{{1, 0, 0}, {1.00005f, 0, 0}, true, 0.0f, Vector3(1.00005f, 0, 0).getOrthogonal()},
             Case{{0, 1, 0}, {0, -1, 0}, true, 3.1415927f, Vector3(0, -1, 0).getOrthogonal()},
             Case{{0, 0, 0}, {0, 0, 1}, false, 1.5707964f, {0, 0, 0}},
             Case{{1, 0, 0}, {0, 1, 0}, false, 1.5707964f, {0, 0, 1}},
             Case{{1, 0, 0}, {half, half, 0}, false, 0.7853982f, {0, 0, 1}},
             // Beyond a quarter turn asin alone would fold the angle back.
             Case{{1, 0, 0}, {-0.5f, 0.8660254f, 0}, false, 2.0943951f, {0, 0, 1}},
             Case{{0, 0, 1}, {0, half, -half}, false, 2.3561945f, {-1, 0, 0}},
         }) {
        // Values that no case expects, so an output left unwritten fails.
        Vector3 axis(9, 9, 9);
        float angle = -1.0f;
        EXPECT_EQ(c.degenerate, c.a.axisAngleTo(c.b, axis, angle));
        EXPECT_NEAR(c.angle, angle, 1e-6);
        EXPECT_TRUE(vectorsNear(c.axis, axis, 1e-6));
    }
}

TEST(Vector3, PolarAngleXZCoversEveryQuadrantAndTheAxis)
{
    struct Case {
        Vector3 v;
        double angle;
    };
    // The angle runs from x towards z in [0, 2 pi), and y plays no part. With x = 0 the sign of z
    // decides, and z = 0 goes with the negative side, so the origin gives 3 pi / 2.
    for (const Case& c : {Case{{1, 5, 0}, 0.0}, Case{{1, 0, 1}, kPi / 4}, Case{{1, 0, -1}, 7 * kPi / 4},
                          Case{{-1, 0, 1}, 3 * kPi / 4}, Case{{-1, 0, -1}, 5 * kPi / 4}, Case{{-1, 0, 0}, kPi},
                          Case{{0, 0, 2}, kPi / 2}, Case{{0, 0, -2}, 3 * kPi / 2}, Case{{0, 0, 0}, 3 * kPi / 2}}) {
        EXPECT_NEAR(c.angle, c.v.getPolarAngleXZ(), 1e-6) << c.v[0] << " " << c.v[2];
    }
}

TEST(Vector3, TransformsAsARowVector)
{
    // The determinant is -3 and the rows are not orthonormal, so transposing would not invert it.
    // The first component of the product is 1 * 1 - 1 * 4 + 2 * 7 = 11.
    const Matrix3 m({1, 2, 3}, {4, 5, 6}, {7, 8, 10});
    const Vector3 v(1, -1, 2);
    EXPECT_EQ(Vector3(11, 13, 17), v.transform(m));
    Vector3 applied = v;
    applied.applyMatrix(m);
    EXPECT_EQ(Vector3(11, 13, 17), applied);
    applied.applyInverseMatrix(m);
    EXPECT_TRUE(vectorsNear(v, applied, 1e-5));
    Vector3 forwarded(11, 13, 17);
    forwarded.multiplyByInverse(m);
    EXPECT_EQ(applied, forwarded);
    Vector3 out;
    v.scaled(2.0f, out);
    EXPECT_EQ(Vector3(2, -2, 4), out);
}

TEST(Vector3, InverseOfASingularMatrixLeavesTheVector)
{
    Vector3 v(1, 2, 3);
    // The second row is twice the first, so the determinant is 0 and there is no inverse to apply.
    v.applyInverseMatrix(Matrix3({1, 2, 3}, {2, 4, 6}, {0, 0, 1}));
    EXPECT_EQ(Vector3(1, 2, 3), v);
}

TEST(Vector3, ChangeBasisCarriesAPointBetweenFrames)
{
    Vector3 v(1, 0, 0);
    v.changeBasis(rotZ(kPi / 2), rotX(kPi / 2));
    // Z takes x to y; leaving the frame X(pi/2) takes y to -z.
    EXPECT_TRUE(vectorsNear(Vector3(0, 0, -1), v, 1e-6));
}

TEST(Vector3, CompareNamesTheFirstDifferingElement)
{
    const Vector3 a(1, 2, 3);
    EXPECT_NO_THROW(a.compare(Vector3(1.05f, 2, 3), 0.1));
    try {
        // Elements 1 and 2 are both out of tolerance, and the lower index is reported. The
        // expected text comes from a, the actual text from the argument.
        a.compare(Vector3(1, 2.5f, 3.5f), 0.1);
        FAIL() << "no exception";
    } catch (const CppUnit::CompareException& e) {
        EXPECT_TRUE(e.isMismatch);
        EXPECT_EQ("m_elements[1]", e.location);
        EXPECT_EQ("2.000000", e.expected);
        EXPECT_EQ("2.500000", e.actual);
    }
    // The difference to infinity is itself infinite, so even a tolerance of 1e9 is exceeded.
    EXPECT_THROW(a.compare(Vector3(1, 2, std::numeric_limits<float>::infinity()), 1e9),
                 CppUnit::CompareException);
}

TEST(Vector4, ComponentOperations)
{
    const Vector4 a(1, 2, 3, 4), b(0.5f, -1, 2, 1);
    EXPECT_EQ(Vector4(1.5f, 1, 5, 5), Vector4::add(a, b));
    Vector4 d;
    Vector4::subtract(a, b, d);
    EXPECT_EQ(Vector4(0.5f, 3, 1, 3), d);
    EXPECT_EQ(d, a - b);
    EXPECT_EQ(Vector4(2, 4, 6, 8), Vector4::scale(a, 2));
    // The product uses the first three components and sets the last to 0; the first is 2 * 2 - 3 *
    // (-1) = 7.
    EXPECT_EQ(Vector4(7, -0.5f, -2, 0), Vector4::cross(a, b));
    EXPECT_FLOAT_EQ(8.5f, a.dot(b));
}

TEST(Vector4, AxisAngleQuaternionTurnsVectorsRightHanded)
{
    Vector4 q;
    q.setAxisAngle({0, 0, 1}, 1.5707964f);
    EXPECT_TRUE(vectorsNear(Vector4(0.70710678f, 0, 0, 0.70710678f), q, 1e-7));
    EXPECT_TRUE(vectorsNear(Vector3(0, 1, 0), q.rotateVector({1, 0, 0}), 1e-6));
    q.setAxisAngle({1, 0, 0}, 3.1415927f);
    EXPECT_TRUE(vectorsNear(Vector3(0, -2, -3), q.rotateVector({0, 2, 3}), 1e-6));
    // Not normalised first: a doubled quaternion scales by four.
    q.setAxisAngle({0, 1, 0}, 0.0f);
    EXPECT_TRUE(vectorsNear(Vector3(4, 0, 0), Vector4::scale(q, 2).rotateVector({1, 0, 0}), 1e-6));
}

TEST(Vector4, TransformAndRigidInverseTransform)
{
    Matrix4 m;
    m.setRotation(rotZ(kPi / 2));
    // Row 3 holds the translation, as row vectors require.
    m(3, 0) = 1;
    m(3, 1) = 2;
    m(3, 2) = 3;
    // The last component switches the translation: the point turns to (0, 1, 0) and then moves to
    // (1, 3, 3), while the direction only turns.
    const Vector4 point(1, 0, 0, 1), direction(1, 0, 0, 0);
    EXPECT_TRUE(vectorsNear(Vector4(1, 3, 3, 1), point.transform(m), 1e-6));
    EXPECT_TRUE(vectorsNear(Vector4(0, 1, 0, 0), direction.transform(m), 1e-6));
    EXPECT_TRUE(vectorsNear(point, point.transform(m).transformInverse(m), 1e-6));
    EXPECT_EQ(point.transform(m), Matrix4::transformPoint(m, point));
}

TEST(Vector4, CompareNamesTheFirstDifferingElement)
{
    const Vector4 a(1, 2, 3, 4);
    EXPECT_NO_THROW(a.compare(a, 0));
    try {
        a.compare(Vector4(1, 2, 3, 5), 0.5);
        FAIL() << "no exception";
    } catch (const CppUnit::CompareException& e) {
        EXPECT_EQ("m_elements[3]", e.location);
    }
}
