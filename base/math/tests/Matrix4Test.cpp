/*
 * Checks 4x4 transforms of row vectors: the rotation block fills the upper left 3x3, the
 * translation is row 3, and column 3 is kept apart from both. The helpers transform, translationOf
 * and point build and take apart such matrices. Block setters are compared with their Matrix3
 * counterparts, and products and inverses with ones composed step by step. Several operations have
 * more than one name, and the tests hold those names to equal results. Many cases start from a
 * stretched block or a non-zero translation to show what an operation cleans up and what it leaves
 * alone.
 */
#include "base/math/tests/MathTestSupport.h"

#include "base/math/CompareException.h"
#include "base/math/Matrix4.h"
#include "base/math/Quat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace mathtest;
using QX::Matrix3;
using QX::Matrix4;
using QX::Vector3;
using QX::Vector4;

namespace {

// Starts from the identity, so column 3 is (0, 0, 0, 1) as a rigid transform needs. The rotation
// is taken as given and may be stretched or skewed, which several tests use.
Matrix4 transform(const Matrix3& rotation, const Vector3& translation)
{
    Matrix4 m;
    m.setRotation(rotation);
    for (int c = 0; c < 3; ++c)
        m(3, c) = translation[c];
    return m;
}

Vector3 translationOf(const Matrix4& m)
{
    return {m(3, 0), m(3, 1), m(3, 2)};
}

// With w at 1 the translation row takes part in a transform; the directions used below have w at 0
// and are just turned.
Vector4 point(const Vector3& p)
{
    return {p[0], p[1], p[2], 1.0f};
}

} // namespace

TEST(Matrix4, DefaultIsTheIdentityAndTheSharedOneToo)
{
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float out[16];
    Matrix4().copyToArray(out);
    // The byte comparison is stricter than equality of floats: it would also catch a negative
    // zero.
    EXPECT_EQ(0, std::memcmp(identity, out, sizeof out));
    EXPECT_EQ(Matrix4(), Matrix4::identity());
    EXPECT_EQ(&Matrix4::identity(), &Matrix4::identity());
    // No padding or extra member may creep in, so that the matrix stays exactly sixteen floats in
    // memory.
    static_assert(sizeof(Matrix4) == 16 * sizeof(float));
    static_assert(std::is_standard_layout_v<Matrix4>);
}

TEST(Matrix4, FullProductRowsAndTranspose)
{
    const Matrix4 a(Vector4(1, 2, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, 1, 0), Vector4(5, 6, 7, 1));
    const Matrix4 b(Vector4(0, 1, 0, 0), Vector4(-1, 0, 0, 0), Vector4(0, 0, 1, 0), Vector4(1, 1, 1, 1));
    // a acts first, then b. Row 3: 5*(0, 1, 0, 0) + 6*(-1, 0, 0, 0) + 7*(0, 0, 1, 0) + (1, 1, 1,
    // 1) = (-5, 6, 8, 1).
    const Matrix4 c = a * b;
    EXPECT_EQ(Matrix4(Vector4(-2, 1, 0, 0), Vector4(-1, 0, 0, 0), Vector4(0, 0, 1, 0), Vector4(-5, 6, 8, 1)), c);
    Vector4 row;
    c.getRow(row, 3);
    EXPECT_EQ(Vector4(-5, 6, 8, 1), row);
    Matrix4 t = c;
    t.transpose();
    EXPECT_EQ(-5.0f, t(0, 3));
    EXPECT_EQ(1.0f, t(1, 0));
}

TEST(Matrix4, SingleAxisRotationsAndTheirSetter)
{
    Matrix4 m(Vector4(9, 9, 9, 2), Vector4(9, 9, 9, 3), Vector4(9, 9, 9, 4), Vector4(7, 7, 7, 5));
    // Besides the block, this clears the translation and sets the corner to 1, but it leaves
    // column 3 of the upper rows alone: 2, 3 and 4 survive.
    m.setToRotationX(1.5707964f);
    EXPECT_TRUE(matricesNear(Matrix4(Vector4(1, 0, 0, 2), Vector4(0, 0, 1, 3), Vector4(0, -1, 0, 4),
                                     Vector4(0, 0, 0, 1)),
                             m, 1e-7));
    Matrix4 y;
    y.rotateY(1.5707964f);
    EXPECT_TRUE(vectorsNear(Vector4(1, 0, 0, 0), Vector4(0, 0, 1, 0).transform(y), 1e-7));
    Matrix4 x;
    x.rotateX(1.5707964f);
    EXPECT_TRUE(vectorsNear(Vector4(0, 0, 1, 0), Vector4(0, 1, 0, 0).transform(x), 1e-7));
    Matrix4 z;
    // The w of the axis plays no part; 42 would spoil the turn if it did.
    z.rotateAxisAngle(Vector4(0, 0, 1, 42), 1.5707964f);
    EXPECT_TRUE(vectorsNear(Vector4(0, 1, 0, 0), Vector4(1, 0, 0, 0).transform(z), 1e-7));
}

TEST(Matrix4, RotationBlockSettersKeepTheTranslationAndColumnThree)
{
    // Column 3 and the corner hold unusual values so that a setter which resets them to 0 or 1 is
    // caught.
    const Matrix4 base(Vector4(1, 0, 0, 0.5f), Vector4(0, 1, 0, 0.25f), Vector4(0, 0, 1, 0.125f),
                       Vector4(4, 5, 6, 2));
    const Vector3 angles(0.2f, -0.4f, 0.9f);
    Matrix3 expected;
    struct Case {
        const char* name;
        // Plain function pointers suffice because the lambdas in the table capture nothing; the
        // order code is written into their bodies.
        void (*set)(Matrix4&, const Vector3&);
        void (*build)(Matrix3&, const Vector3&);
    };
    // Pairs a setter of the 4x4 block with the Matrix3 routine for the same angles. "ZYZ" without
    // a further argument has to mean static axes, code 22.
    const Case cases[] = {
        {"eulers by code", [](Matrix4& m, const Vector3& a) { m.setRotationEulers(22, a); },
         [](Matrix3& m, const Vector3& a) { m.fromEulers(22, a); }},
        {"eulers by name", [](Matrix4& m, const Vector3& a) { m.setRotationEulers("ZYZ", a); },
         [](Matrix3& m, const Vector3& a) { m.fromEulers(22, a); }},
        {"shoulder", [](Matrix4& m, const Vector3& a) { m.setRotationShoulderEulers(a); },
         [](Matrix3& m, const Vector3& a) { m.fromShoulderEulers(a); }},
        {"TS", [](Matrix4& m, const Vector3& a) { m.setRotationTS(a); },
         [](Matrix3& m, const Vector3& a) { m.fromTS(a); }},
        {"TSA", [](Matrix4& m, const Vector3& a) { m.setRotationTSA(a); },
         [](Matrix3& m, const Vector3& a) { m.fromTSA(a); }},
        {"quaternion", [](Matrix4& m, const Vector3& a) { m.setRotationQuat(QX::Quat::fromTS(a)); },
         [](Matrix3& m, const Vector3& a) { m = QX::Quat::toMatrix(QX::Quat::fromTS(a)); }},
    };
    for (const Case& c : cases) {
        Matrix4 m = base;
        c.set(m, angles);
        c.build(expected, angles);
        EXPECT_EQ(expected, m.getRotation()) << c.name;
        // Elements 3, 7 and 11 are column 3 of the upper rows, 12 to 14 the translation and 15 the
        // corner.
        for (const int i : {3, 7, 11, 12, 13, 14, 15})
            EXPECT_EQ(base.m_elements[i], m.m_elements[i]) << c.name << " element " << i;
    }
    Matrix3 out;
    base.getRotation(out);
    EXPECT_EQ(Matrix3(), out);
    EXPECT_EQ(base.getRotation(), base.getRotationMatrix3());
}

TEST(Matrix4, FrameFromXAxisAndOrthonormalizeFromX)
{
    Matrix4 m = transform(Matrix3({2, 0, 0}, {4, 4, 4}, {1, 2, 3}), {7, 8, 9});
    m.frameFromXAxis();
    EXPECT_TRUE(matricesNear(Matrix3({1, 0, 0}, {0, 0, 1}, {0, -1, 0}), m.getRotation(), 1e-7));
    EXPECT_EQ(Vector3(7, 8, 9), translationOf(m));
    Matrix4 n = transform(Matrix3({2, 0, 0}, {1, 3, 0}, {5, 5, 5}), {7, 8, 9});
    // Row 2 is worked out anew from rows 0 and 1, so (5, 5, 5) leaves no trace.
    n.orthonormalizeFromX();
    EXPECT_TRUE(matricesNear(Matrix3(), n.getRotation(), 1e-7));
}

TEST(Matrix4, OrthonormalizeFromYKeepsRowZeroAndThePlaneOfRowsZeroAndOne)
{
    struct Case {
        Matrix3 rows;
        Matrix3 expected;
    };
    const float a = 1.0f / std::sqrt(1.25f); // (-1, 0, 0.5) and (0.5, 0, 1) made unit
    // Row 0 leads here as well: in the second case row 1 gives up its part along it, (0.1, 1, 0) -
    // 0.1*(1, 0, 0) = (0, 1, 0). In the third the two rows are already perpendicular and are just
    // scaled, and their cross product replaces (9, 9, 9).
    const Case cases[] = {
        {Matrix3({2, 0, 0}, {1, 3, 0}, {5, 5, 5}), Matrix3()},
        {Matrix3({1, 0, 0}, {0.1f, 1, 0}, {0, 0, 2}), Matrix3()},
        {Matrix3({0, 2, 0}, {-1, 0, 0.5f}, {9, 9, 9}), Matrix3({0, 1, 0}, {-a, 0, 0.5f * a}, {0.5f * a, 0, a})},
    };
    for (const Case& c : cases) {
        Matrix4 m = transform(c.rows, {7, 8, 9});
        m.orthonormalizeFromY();
        EXPECT_TRUE(matricesNear(c.expected, m.getRotation(), 1e-6));
        EXPECT_EQ(Vector3(7, 8, 9), translationOf(m));
        EXPECT_TRUE(QX::isOrthonormalRotation(m.getRotation(), 1e-5f));
    }
}

TEST(Matrix4, OrthonormalizeIfNeededLeavesAnOrthonormalBlockBitForBit)
{
    Matrix4 m = transform(rotZ(0.3), {1, 2, 3});
    // The error is small enough to pass, yet large enough to change the float; recomputing the
    // block would remove it and fail the byte comparison.
    m(0, 0) += 2e-6f; // still orthonormal within 1e-5
    const Matrix4 before = m;
    m.orthonormalizeIfNeeded(1e-5f);
    EXPECT_EQ(0, std::memcmp(before.m_elements, m.m_elements, sizeof m.m_elements));

    Matrix4 longRow = transform(Matrix3({1.1f, 0, 0}, {0, 1, 0}, {0, 0, 1}), {1, 2, 3});
    // A length of 1.1 is beyond the tolerance, so the block is redone; the translation is not
    // rescaled with it.
    longRow.orthonormalizeIfNeeded(1e-5f);
    EXPECT_TRUE(matricesNear(Matrix3(), longRow.getRotation(), 1e-7));
    EXPECT_EQ(Vector3(1, 2, 3), translationOf(longRow));
}

TEST(Matrix4, NormaliseAndScaleRotation)
{
    Matrix4 m = transform(Matrix3({2, 0, 0}, {0, 1, 0}, {0, 0, 1}), {1, 2, 3});
    m.normaliseRotation();
    EXPECT_EQ(Matrix3(), m.getRotation());
    EXPECT_EQ(Vector3(1, 2, 3), translationOf(m));
    // The factor applies to the block as it stands, which is why it is normalised first.
    // Translation and corner stay.
    m.scaleRotation(3);
    EXPECT_EQ(Matrix3({3, 0, 0}, {0, 3, 0}, {0, 0, 3}), m.getRotation());
    EXPECT_EQ(Vector3(1, 2, 3), translationOf(m));
    EXPECT_EQ(1.0f, m(3, 3));
}

TEST(Matrix4, LookAtAimsRowZeroRollsAboutItAndDropsTheScale)
{
    struct Case {
        const char* what;
        Vector3 direction;
        Vector3 up;
        float angle;
        Matrix3 expected;
    };
    const float h = std::sqrt(0.5f);
    // Row 0 is the unit direction, row 1 the part of up across it, row 2 their cross product; the
    // angle then rolls rows 1 and 2 about row 0. For up (3, 2, 0) and direction x, (0, 2, 0) is
    // left and gives y. With no usable up, the rows equal those of frameFromXAxis for the same
    // direction.
    const Case cases[] = {
        {"along z, y up", {0, 0, 5}, {0, 1, 0}, 0, Matrix3({0, 0, 1}, {0, 1, 0}, {-1, 0, 0})},
        {"up tilted: only its part across the direction", {1, 0, 0}, {3, 2, 0}, 0, Matrix3()},
        {"a quarter roll", {1, 0, 0}, {0, 1, 0}, static_cast<float>(kPi / 2), Matrix3({1, 0, 0}, {0, 0, 1}, {0, -1, 0})},
        {"diagonal", {1, 1, 0}, {0, 0, 1}, 0, Matrix3({h, h, 0}, {0, 0, 1}, {h, -h, 0})},
        // Up along the direction: the roll follows from the direction alone.
        {"up along the direction", {2, 0, 0}, {-4, 0, 0}, 0, Matrix3({1, 0, 0}, {0, 0, 1}, {0, -1, 0})},
        {"no up", {2, 0, 0}, {0, 0, 0}, 0, Matrix3({1, 0, 0}, {0, 0, 1}, {0, -1, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three times the identity, to show that the old scale is replaced, while the translation
        // must stay.
        Matrix4 m = transform(Matrix3({3, 0, 0}, {0, 3, 0}, {0, 0, 3}), {7, 8, 9});
        m.lookAt(c.direction, c.up, c.angle);
        EXPECT_TRUE(matricesNear(c.expected, m.getRotation(), 1e-6));
        EXPECT_TRUE(QX::isOrthonormalRotation(m.getRotation(), 1e-5f));
        EXPECT_EQ(Vector3(7, 8, 9), translationOf(m));
    }
    // Nothing to aim at: the matrix stays.
    Matrix4 kept = transform(Matrix3({3, 0, 0}, {0, 3, 0}, {0, 0, 3}), {7, 8, 9});
    const Matrix4 before = kept;
    // With a zero direction the up vector and the roll are ignored too, and the old scale of 3
    // survives.
    kept.lookAt(Vector3(0, 0, 0), Vector3(0, 1, 0), 1.0f);
    EXPECT_EQ(before, kept);
}

TEST(Matrix4, RigidInverse)
{
    Matrix4 m = transform(rotZ(kPi / 2), {1, 0, 0});
    // The new translation is the old one negated and turned back: (-1, 0, 0) by a quarter turn
    // backwards about z is (0, 1, 0).
    m.invertRigid();
    EXPECT_TRUE(matricesNear(rotZ(-kPi / 2), m.getRotation(), 1e-7));
    EXPECT_TRUE(vectorsNear(Vector3(0, 1, 0), translationOf(m), 1e-7));

    RandomRotations random;
    for (int i = 0; i < 20; ++i) {
        const Matrix4 t = transform(QX::Quat::toMatrix(random.quaternion()), random.vector(-10, 10));
        Matrix4 product = t;
        // Multiplies by the inverse on the right and leaves its argument alone, so a transform
        // times its own inverse must be the identity.
        product.multiplyInverse(t);
        EXPECT_TRUE(matricesNear(Matrix4(), product, 1e-5)) << i;
        const Vector4 p = point(random.vector(-5, 5));
        Matrix4 inverse = t;
        inverse.rigidInverse();
        EXPECT_TRUE(vectorsNear(p, p.transform(t).transform(inverse), 1e-4)) << i;
    }
}

TEST(Matrix4, RigidInverseOrthonormalisesFirst)
{
    Matrix4 m = transform(Matrix3({1.5f, 0, 0}, {0, 1, 0}, {0, 0, 1}), {2, 0, 0});
    // The stretch is dropped, not inverted: the translation becomes -2, whereas a general inverse
    // would give -2/1.5, about -1.33, and a block element of 0.67.
    m.invertRigid();
    EXPECT_TRUE(matricesNear(Matrix3(), m.getRotation(), 1e-7));
    EXPECT_TRUE(vectorsNear(Vector3(-2, 0, 0), translationOf(m), 1e-7));
}

TEST(Matrix4, ProductsForFrameConversions)
{
    // The 1.2 makes a visibly not orthonormal, so a product that used it as it stands would differ
    // from the expected one.
    const Matrix4 a = transform(Matrix3({1.2f, 0, 0}, {0, 1, 0}, {0, 0, 1}), {0, 0, 1});
    const Matrix4 b = transform(rotX(0.5), {3, 0, 0});
    const Matrix4 m = transform(rotY(0.25), {1, 2, 3});

    // Reference operands, prepared separately so that the plain product can stand for the combined
    // operations.
    Matrix4 orthonormalA = a;
    orthonormalA.orthonormalizeIfNeeded(1e-5f);
    Matrix4 inverseB = b;
    inverseB.invertRigid();

    Matrix4 byOrthonormal = m;
    byOrthonormal.multiplyOrthonormal(a);
    EXPECT_TRUE(matricesNear(m * orthonormalA, byOrthonormal, 1e-6));
    Matrix4 byInverse = m;
    byInverse.multiplyInverse(b);
    EXPECT_TRUE(matricesNear(m * inverseB, byInverse, 1e-6));
    Matrix4 byBasis = m;
    // Equals multiplying by the orthonormal form of a and then by the inverse of b; swapping the
    // arguments would give another transform.
    byBasis.changeBasis(a, b);
    EXPECT_TRUE(matricesNear(m * orthonormalA * inverseB, byBasis, 1e-6));

    // The other names of the same operations.
    Matrix4 named = m;
    named.multiplyOrthonormalized(a);
    EXPECT_EQ(byOrthonormal, named);
    named = m;
    // In spite of the name, this multiplies on the right and brings in the translation of a as
    // well.
    named.preRotate(a);
    EXPECT_EQ(byOrthonormal, named);
    named = m;
    // Not the same as operator*: the operand is made orthonormal first, so the 1.2 in a does not
    // reach the result.
    named.multiply(a);
    EXPECT_EQ(byOrthonormal, named);
    // Operands stay as they were.
    EXPECT_EQ(1.2f, a(0, 0));
}

TEST(Matrix4, RotateAboutAPoint)
{
    const Matrix4 base = transform(rotX(0.3), {1, 2, 3});
    const Vector4 axis(0, 0, 1, 0);

    // Centre on the translation: only the block turns.
    Matrix4 m = base;
    m.rotateAbout(axis, Vector4(1, 2, 3, 1), 0.7f);
    EXPECT_TRUE(vectorsNear(Vector3(1, 2, 3), translationOf(m), 1e-6));
    // The new turn comes second, on the right of the existing rotation.
    EXPECT_TRUE(matricesNear(product(rotX(0.3), rotZ(0.7)), m.getRotation(), 1e-6));

    // A whole turn leaves the transform.
    m = base;
    // The centre lies away from the translation, so this fails if moving to the centre and moving
    // back do not cancel.
    m.rotateAbout(axis, Vector4(-4, 5, 0, 1), 6.2831855f);
    EXPECT_TRUE(matricesNear(base, m, 1e-5));

    // Every point goes to its old image turned about the line.
    RandomRotations random;
    const Vector4 centre(2, -1, 0.5f, 1);
    m = base;
    m.rotateAboutAxisThroughPoint(axis, centre, 1.1f);
    for (int i = 0; i < 10; ++i) {
        const Vector4 p = point(random.vector(-3, 3));
        const Vector4 image = p.transform(base);
        // The expected image by hand: take the offset from the centre, turn it about z in radians,
        // and add the centre again. This works because the axis is z; another axis would need
        // another turn here.
        Vector3 relative(image[0] - centre[0], image[1] - centre[1], image[2] - centre[2]);
        relative.radRotateZ(1.1f);
        const Vector4 expected(relative[0] + centre[0], relative[1] + centre[1], relative[2] + centre[2], 1);
        EXPECT_TRUE(vectorsNear(expected, p.transform(m), 1e-5)) << i;
    }
}

TEST(Matrix4, ReflectAcrossAPlane)
{
    Matrix4 m;
    // The vector holds the plane's normal and offset: y - 1 = 0. A point at y = 3 is 2 above it
    // and lands 4 lower, at -1.
    m.reflect(Vector4(0, 1, 0, -1));
    EXPECT_TRUE(vectorsNear(Vector4(0, -1, 0, 1), Vector4(0, 3, 0, 1).transform(m), 1e-6));
    EXPECT_TRUE(vectorsNear(Vector4(5, 1, 2, 1), Vector4(5, 1, 2, 1).transform(m), 1e-6));
    // A tilted plane through the origin: the normal flips, the plane stays.
    const float h = 0.70710678f;
    Matrix4 r;
    // The normal must have unit length. (1, 1, 0) lies the square root of 2 along it, and taking
    // that off twice gives (-1, -1, 0).
    r.reflect(Vector4(h, h, 0, 0));
    EXPECT_TRUE(vectorsNear(Vector4(-1, -1, 0, 1), Vector4(1, 1, 0, 1).transform(r), 1e-6));
    EXPECT_TRUE(vectorsNear(Vector4(-2, 2, 0, 1), Vector4(-2, 2, 0, 1).transform(r), 1e-6));
    // Applied after the transform: the translation (1, 0, 0) is mirrored too.
    Matrix4 moved = transform(Matrix3(), {1, 0, 0});
    // The mirror acts on the right: the origin goes to (1, 0, 0) first, and taking off (1, 1, 0)
    // leaves (0, -1, 0).
    moved.reflect(Vector4(h, h, 0, 0));
    EXPECT_TRUE(vectorsNear(Vector4(0, -1, 0, 1), Vector4(0, 0, 0, 1).transform(moved), 1e-6));
    // A negative triple product means that the block is left-handed after the reflection and no
    // longer a rotation.
    EXPECT_LT(moved.getRotation().getRow(0).cross(moved.getRotation().getRow(1)).dot(moved.getRotation().getRow(2)), 0);
}

TEST(Matrix4, OtherNamesOfTheSameOperations)
{
    const Matrix4 t = transform(rotY(0.8), {1, -2, 3});
    Matrix4 a = t, b = t;
    a.invertRigid();
    b.rigidInverse();
    EXPECT_EQ(a, b);

    a.setToRotationX(0.6f);
    b.setRotationX(0.6f);
    EXPECT_EQ(a, b);
    // The Z-up quarter turn is the rotation by the negated angle.
    a.setToRotationX(-1.5707964f);
    b = t;
    // b starts as t, so equality also requires that the old translation is cleared.
    b.setRotationAboutX(1.5707964f);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(vectorsNear(Vector4(0, 1, 0, 1), Vector4(0, 0, 1, 1).transform(b), 1e-7));

    Vector4 q;
    t.getRotationQuat(q);
    EXPECT_EQ(QX::Quat::fromMatrix(rotY(0.8)), q);
    EXPECT_EQ(q, t.getRotationQuaternion());

    a = t;
    b = t;
    a.rotateAbout(Vector4(1, 0, 0, 0), Vector4(1, 1, 1, 1), 0.4f);
    b.rotateAboutAxisThroughPoint(Vector4(1, 0, 0, 0), Vector4(1, 1, 1, 1), 0.4f);
    EXPECT_EQ(a, b);
    // The origin maps to the translation row, whatever the rotation.
    EXPECT_EQ(Vector4(1, -2, 3, 1), Matrix4::transformPoint(t, Vector4(0, 0, 0, 1)));
}

TEST(Matrix4, CompareNamesRowAndElement)
{
    const Matrix4 t = transform(rotY(0.8), {1, -2, 3});
    // Equal matrices pass at a tolerance of 0, unlike the strict identity test of Matrix3.
    EXPECT_NO_THROW(t.compare(t, 0));
    Matrix4 other = t;
    // Two elements differ, and the exception must name the earlier one by row. At 0.6 neither
    // difference of 0.5 counts.
    other(2, 1) += 0.5f;
    other(3, 0) += 0.5f;
    try {
        t.compare(other, 0.1);
        FAIL() << "no exception";
    } catch (const CppUnit::CompareException& e) {
        EXPECT_TRUE(e.isMismatch);
        EXPECT_EQ("m_elements[2][1]", e.location);
    }
    EXPECT_NO_THROW(t.compare(other, 0.6));
}

TEST(Matrix4, PositionIsTheTranslationRowAsAPoint)
{
    Matrix3 turn;
    turn.setRotation(Vector3(0.0f, 0.0f, 1.0f), 0.5f);
    // The rotation must not leak into the position: the three numbers come back unturned, and they
    // are exact in binary, so plain equality is fair.
    Matrix4 m = transform(turn, Vector3(1.5f, -2.0f, 3.25f));
    // Whatever element 15 holds, the point's w is 1.
    m(3, 3) = 0.0f;
    const Vector4 p = m.getPosition();
    EXPECT_EQ(1.5f, p[0]);
    EXPECT_EQ(-2.0f, p[1]);
    EXPECT_EQ(3.25f, p[2]);
    EXPECT_EQ(1.0f, p[3]);
}
