/*
 * Checks 3x3 matrices as rotations of row vectors, where the left factor of a product acts first.
 * Expected values are either worked out by hand or built from the support helpers rotX, rotY, rotZ
 * and product. The angle forms (Euler orders, shoulder angles, twist and swing) are mostly checked
 * by a round trip: matrix to angles, back to a matrix, then a comparison of the matrices. The
 * Euler tests rest on integer order codes from 0 to 23, whose lowest bit tells rotating axes from
 * static ones.
 */
#include "base/math/tests/MathTestSupport.h"

#include "base/math/EulerOrder.h"
#include "base/math/Matrix3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace mathtest;
using QX::Matrix3;
using QX::Vector3;
using QX::Vector4;

namespace {

// In the codes expected below, a static code is twice the position in this table: YXY at position
// 7 has 14. A rotating code is the static code of the reversed sequence plus one: rotating XYZ
// reverses to ZYX, 20, and so has 21. Reordering the table would break that relation.
const char* const kSequences[12] = {"XYZ", "XYX", "XZY", "XZX", "YZX", "YZY",
                                    "YXZ", "YXY", "ZXY", "ZXZ", "ZYX", "ZYZ"};

// About static axes the first-named axis turns first; about rotating axes
// each turn is about the axes the previous ones produced, which for row
// vectors is the reversed product.
Matrix3 composeEuler(const std::string& name, bool staticAxes, const Vector3& a)
{
    // Angles go by place in the name, not by axis: for "ZYX", a[0] turns about Z. The subtraction
    // needs capital letters X to Z.
    const Matrix3 r0 = rotAxis(name[0] - 'X', a[0]), r1 = rotAxis(name[1] - 'X', a[1]),
                  r2 = rotAxis(name[2] - 'X', a[2]);
    return staticAxes ? product(product(r0, r1), r2) : product(product(r2, r1), r0);
}

} // namespace

TEST(Matrix3, ProductsAndTranspose)
{
    const Matrix3 a({1, 2, 3}, {0, 1, 4}, {5, 6, 0}), b({2, 0, 1}, {1, 3, 0}, {0, 1, 1});
    Matrix3 c({9, 9, 9}, {9, 9, 9}, {9, 9, 9});
    // The receiver is the left factor, and the nines in c must vanish. First element: 1*2 + 2*1 +
    // 3*0 = 4.
    a.multiply(c, b);
    EXPECT_EQ(Matrix3({4, 9, 4}, {1, 7, 4}, {16, 18, 5}), c);
    Matrix3 t = a;
    t.multiplyTransposed(b);
    Matrix3 bt = b;
    bt.transpose();
    EXPECT_EQ(product(a, bt), t);
    Vector3 out;
    // Here the vector is a column, giving the row sums 6, 5 and 11; as a row vector it would give
    // the column sums 6, 9 and 7.
    a.multiplyVector(out, {1, 1, 1});
    EXPECT_EQ(Vector3(6, 5, 11), out);
}

TEST(Matrix3, SingleAxisRotationsMatchTheirTables)
{
    Matrix3 m;
    QX::makeRotationX(m, 0.4f);
    EXPECT_EQ(rotX(0.4f), m);
    m.setRotationY(0.4f);
    EXPECT_EQ(rotY(0.4f), m);
    m.setRotationZ(0.4f);
    EXPECT_EQ(rotZ(0.4f), m);
    const Matrix3 base({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    for (int axis = 0; axis < 3; ++axis) {
        Matrix3 turned = base;
        if (axis == 0)
            turned.rotateX(0.3f);
        else if (axis == 1)
            turned.rotateY(0.3f);
        else
            turned.rotateZ(0.3f);
        EXPECT_TRUE(matricesNear(product(base, rotAxis(axis, 0.3f)), turned, 1e-6)) << axis;
        Vector3 unit;
        unit[axis] = 1;
        Matrix3 aboutAxis = base;
        // The turn about a general axis must agree with the special one, including its place on
        // the right of the product.
        aboutAxis.rotate(unit, 0.3f);
        EXPECT_TRUE(matricesNear(turned, aboutAxis, 1e-5)) << axis;
    }
}

TEST(Matrix3, SetRotationTurnsEachAxisAboutTheGivenOne)
{
    RandomRotations random;
    for (int i = 0; i < 20; ++i) {
        const Vector3 axis = random.unitVector();
        const float angle = float(random.uniform(-4, 4));
        Matrix3 m;
        m.setRotation(axis, angle);
        // That the axis stays put says nothing about the sense of the turn; the comparison with
        // the quaternion below settles that.
        EXPECT_TRUE(vectorsNear(axis, axis.transform(m), 1e-5));
        Vector4 q;
        q.setAxisAngle(axis, angle);
        EXPECT_TRUE(matricesNear(QX::Quat::toMatrix(q), m, 1e-5));
    }
}

TEST(Matrix3, FrameFromXAxisIgnoresTheOtherRows)
{
    Matrix3 m({2, 0, 0}, {5, 5, 5}, {-1, 7, 3});
    m.frameFromXAxis();
    EXPECT_TRUE(matricesNear(Matrix3({1, 0, 0}, {0, 0, 1}, {0, -1, 0}), m, 1e-7));
}

TEST(Matrix3, OrthonormalizeKeepsRowZeroAndThePlaneOfRowsZeroAndOne)
{
    Matrix3 m({2, 0, 0}, {1, 3, 0}, {0, 0, 0});
    // Row 1 loses its part along row 0, (1, 3, 0) to (0, 3, 0), and is made unit. Row 2 is rebuilt
    // from the other two, so its zeros do no harm.
    m.orthonormalize();
    EXPECT_TRUE(matricesNear(Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), m, 1e-7));
    Matrix3 zero({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // A row of zero length has no direction; it must stay zero and not turn into NaN through a
    // division.
    zero.orthonormalize();
    EXPECT_EQ(Vector3(0, 0, 0), zero.getRow(0));
}

TEST(Matrix3, IdentityTestIsStrict)
{
    struct Case {
        int element;
        float value, tolerance;
        bool identity;
    };
    // Elements count row by row, so 0, 4 and 8 are the diagonal. A difference equal to the
    // tolerance fails, as 0.5 against 0.5 shows. The NaN case guards the form of the comparison: a
    // check that rejects on "difference >= tolerance" would let NaN through, since comparisons
    // with it are false.
    for (const Case& c : {Case{0, 1.0002f, 1e-4f, false}, Case{4, 1.00005f, 1e-4f, true},
                          Case{8, 0.99995f, 1e-4f, true}, Case{1, 0.5f, 0.5f, false}, Case{5, 0.49f, 0.5f, true},
                          Case{6, -0.5f, 0.5f, false}, Case{3, std::nanf(""), 1.0f, false}}) {
        Matrix3 m;
        m.m_elements[c.element] = c.value;
        EXPECT_EQ(c.identity, m.isIdentity(c.tolerance)) << c.element << " " << c.value;
    }
}

TEST(Matrix3, OrthonormalRotationTest)
{
    EXPECT_TRUE(QX::isOrthonormalRotation(rotZ(0.3), 1e-5f));
    EXPECT_FALSE(QX::isOrthonormalRotation(Matrix3(), 0.0f)); // strict: zero tolerance fails
    EXPECT_FALSE(QX::isOrthonormalRotation(Matrix3({1.1f, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1e-5f));
    // Orthonormal rows are not enough: this one mirrors z, so its determinant is -1.
    EXPECT_FALSE(QX::isOrthonormalRotation(Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, -1}), 1e-5f));
    // The length is off by 0.001, within tolerance; the squared length is off by about 0.002 and
    // would fail.
    EXPECT_TRUE(QX::isOrthonormalRotation(Matrix3({1.001f, 0, 0}, {0, 1, 0}, {0, 0, 1}), 0.0011f));
}

TEST(Matrix3, InvertByCofactors)
{
    Matrix3 singular({1, 2, 3}, {2, 4, 6}, {1, 1, 1});
    // Row 1 is twice row 0, so the determinant is 0. Failure leaves the identity behind, not the
    // input.
    EXPECT_FALSE(singular.invert());
    EXPECT_EQ(Matrix3(), singular);
    RandomRotations random;
    for (int i = 0; i < 20; ++i) {
        const Matrix3 m(random.vector(-2, 2), random.vector(-2, 2), random.vector(-2, 2));
        Matrix3 inverse = m;
        ASSERT_TRUE(inverse.invert());
        EXPECT_TRUE(matricesNear(Matrix3(), product(m, inverse), 1e-4)) << i;
    }
}

TEST(Matrix3, EulerOrderCodesMatchTheNamedAxisSequences)
{
    const Vector3 angles(0.3f, -0.7f, 1.1f);
    for (int index = 0; index < 12; ++index) {
        for (const bool staticAxes : {true, false}) {
            const int code = parseEulerOrder(kSequences[index], staticAxes);
            SCOPED_TRACE(std::string(kSequences[index]) + (staticAxes ? " static" : " rotating"));
            EXPECT_EQ(staticAxes ? 0 : 1, code & 1);
            Matrix3 m;
            m.fromEulers(code, angles);
            EXPECT_TRUE(matricesNear(composeEuler(kSequences[index], staticAxes, angles), m, 1e-6));
        }
    }
}

TEST(Matrix3, EulerCodeZeroTurnsAboutFixedXThenYThenZ)
{
    Matrix3 m;
    // The order shows because quarter turns do not commute: with Y first, x would end at +y.
    m.fromEulers(0, {1.5707964f, 1.5707964f, 0});
    // x about X stays x, then about Y goes to -z.
    EXPECT_TRUE(vectorsNear(Vector3(0, 0, -1), Vector3(1, 0, 0).transform(m), 1e-6));
    // y about X goes to z, then about Y to x.
    EXPECT_TRUE(vectorsNear(Vector3(1, 0, 0), Vector3(0, 1, 0).transform(m), 1e-6));
}

TEST(Matrix3, EulerAnglesRoundTripForEveryCode)
{
    RandomRotations random;
    for (int code = 0; code < 24; ++code) {
        for (int i = 0; i < 20; ++i) {
            const Vector4 q = random.quaternion();
            const Matrix3 m = QX::Quat::toMatrix(q);
            // The angles themselves have no expected value, since different triples can describe
            // one rotation; the rebuilt matrix decides.
            const Vector3 angles = m.toEulers(code);
            Matrix3 back;
            back.fromEulers(code, angles);
            EXPECT_TRUE(matricesNear(m, back, 2e-5)) << "code " << code;
        }
    }
}

TEST(Matrix3, EulerSingularityGivesAZeroThirdAngle)
{
    struct Case {
        int code;
        Vector3 angles;
    };
    // Middle angle at a quarter turn (non-repeating) or zero (repeating).
    for (const Case& c : {Case{0, {0.4f, 1.5707964f, 0.9f}}, Case{22, {0.4f, 0.0f, 0.9f}},
                          Case{21, {0.4f, -1.5707964f, 0.9f}}}) {
        Matrix3 m;
        m.fromEulers(c.code, c.angles);
        const Vector3 angles = m.toEulers(c.code);
        // At these middle angles both outer turns are about the same line, so just their
        // combination is known and one of them is set to 0. For code 22, 0.4 and 0.9 about Z merge
        // into 1.3. For rotating codes the zeroed angle sits in slot 0 instead of slot 2.
        const bool rotating = c.code & 1;
        EXPECT_EQ(0.0f, rotating ? angles[0] : angles[2]) << c.code;
        Matrix3 back;
        back.fromEulers(c.code, angles);
        EXPECT_TRUE(matricesNear(m, back, 1e-5)) << c.code;
    }
}

TEST(EulerOrder, ParseNames)
{
    struct Case {
        const char* name;
        bool staticAxes;
        int code, letters;
    };
    // Case, white space and the letter R are skipped over. Absent axes are filled in: "Y" becomes
    // YZX, code 8, and "YX" becomes YXZ, code 12. An unknown letter such as Q counts as a letter
    // but acts as X. Letters past the third are counted, yet do not change the code.
    for (const Case& c : {Case{"XYZ", true, 0, 3},     Case{"xy ", true, 0, 2},    Case{"RxRy", true, 0, 2},
                          Case{"X r\tY\r\nZ", true, 0, 3}, Case{"ZYZ", true, 22, 3}, Case{"zyz", false, 23, 3},
                          Case{"Q", true, 0, 1},       Case{"", true, 0, 0},       Case{"XYZ", false, 21, 3},
                          Case{"XZ", true, 4, 2},      Case{"YZ", false, 5, 2},    Case{"Y", true, 8, 1},
                          Case{"YX", true, 12, 2},     Case{"Z", false, 13, 1},    Case{"ZX", true, 16, 2},
                          Case{"ZY", false, 1, 2},     Case{"X", false, 21, 1},    Case{"XYZX", true, 0, 4},
                          Case{"ZXZ", false, 19, 3},   Case{"YXY", true, 14, 3}}) {
        int letters = -1;
        EXPECT_EQ(c.code, parseEulerOrder(c.name, c.staticAxes, &letters)) << '"' << c.name << '"';
        EXPECT_EQ(c.letters, letters) << '"' << c.name << '"';
    }
}

TEST(EulerOrder, NameCodeNameRoundTrip)
{
    for (const char* name : kSequences) {
        for (const bool staticAxes : {true, false})
            EXPECT_EQ(name, QX::eulerOrderName(parseEulerOrder(name, staticAxes)));
    }
    for (int code = 0; code < 24; ++code) {
        const std::string name = QX::eulerOrderName(code);
        // The name alone does not tell static from rotating axes, so bit 0 of the code has to
        // supply that.
        EXPECT_EQ(code, parseEulerOrder(name, (code & 1) == 0)) << name;
    }
}

TEST(EulerOrder, IndexAliasesAndInvalidIndices)
{
    struct Case {
        int index;
        int staticCode, rotatingCode;
    };
    // Indices 12 to 17 repeat the six orders of three different axes; 18 to 20 match the codes of
    // the single letters X, Y and Z.
    for (const Case& c : {Case{0, 0, 21}, Case{11, 22, 23}, Case{12, 0, 21}, Case{13, 4, 9}, Case{14, 8, 5},
                          Case{15, 12, 17}, Case{16, 16, 13}, Case{17, 20, 1}, Case{18, 0, 21}, Case{19, 8, 5},
                          Case{20, 16, 13}}) {
        EXPECT_EQ(c.staticCode, QX::eulerOrderFromIndex(c.index, true)) << c.index;
        EXPECT_EQ(c.rotatingCode, QX::eulerOrderFromIndex(c.index, false)) << c.index;
    }
    for (const int index : {-1, 21, 1000}) {
        testing::internal::CaptureStdout();
        // The fallback is 0, a static code, even though rotating axes were asked for. Index 20 is
        // the last valid one.
        EXPECT_EQ(0, QX::eulerOrderFromIndex(index, false));
        EXPECT_EQ("Invalid XYZ order.\n", testing::internal::GetCapturedStdout());
    }
}

TEST(Matrix3, EulersFromStringZeroesTheAnglesOfMissingAxes)
{
    const Vector3 angles(0.5f, 0.25f, 0.75f);
    struct Case {
        const char* name;
        int code;
        Vector3 used;
    };
    // The letter count decides how many angles survive, by place: "zx" keeps the first two for Z
    // and X, and "Q" keeps one.
    for (const Case& c : {Case{"xy ", 0, {0.5f, 0.25f, 0}}, Case{"RxRy", 0, {0.5f, 0.25f, 0}},
                          Case{"ZYZ", 22, angles}, Case{"Q", 0, {0.5f, 0, 0}}, Case{"zx", 16, {0.5f, 0.25f, 0}}}) {
        Matrix3 expected, m;
        expected.fromEulers(c.code, c.used);
        m.fromEulersString(c.name, angles);
        EXPECT_EQ(expected, m) << c.name;
    }
}

TEST(Matrix3, ShoulderEulerExamples)
{
    const float pi = 3.1415927f;
    Matrix3 m;
    // The three angles are a twist about x, the direction of the swing axis within the yz plane,
    // and the amount of swing. The way back returns true for the special swings, none or a half
    // turn, and false otherwise.
    m.fromShoulderEulers({1.5707964f, 0, 0});
    EXPECT_TRUE(matricesNear(rotX(kPi / 2), m, 1e-7));
    EXPECT_TRUE(vectorsNear(Vector3(0, 0, 1), Vector3(0, 1, 0).transform(m), 1e-7));
    Vector3 angles;
    EXPECT_TRUE(m.toShoulderEulers(angles));
    EXPECT_TRUE(vectorsNear(Vector3(1.5707964f, 0, 0), angles, 1e-6));

    // A half-turn swing ignores the swing direction.
    Matrix3 a, b;
    a.fromShoulderEulers({0.3f, 0.1f, pi});
    b.fromShoulderEulers({0.3f, 2.0f, pi});
    EXPECT_EQ(a, b);
    // True half turns about different axes in that plane differ by a twist; here they collapse to
    // the one about z, whatever the direction.
    EXPECT_TRUE(matricesNear(product(rotX(0.3), rotZ(kPi)), a, 1e-6));
    // A swing of at most 0.001 is no swing.
    a.fromShoulderEulers({0.3f, 1.0f, 0.001f});
    EXPECT_EQ(rotX(0.3f), a);
    // Negative angles are first raised by whole turns.
    a.fromShoulderEulers({-0.3f, -1.0f, 0.5f});
    b.fromShoulderEulers({-0.3f + 6.2831855f, -1.0f + 6.2831855f, 0.5f});
    EXPECT_EQ(b, a);

    Matrix3 identity;
    EXPECT_TRUE(identity.toShoulderEulers(angles));
    EXPECT_EQ(Vector3(0, 0, 0), angles);
}

TEST(Matrix3, ShoulderEulerSwingTurnsXAboutAnAxisInTheYZPlane)
{
    // Swing direction 0 is +y: a swing by 0.5 about y.
    Matrix3 m;
    m.fromShoulderEulers({0, 0, 0.5f});
    EXPECT_TRUE(matricesNear(rotY(0.5), m, 1e-6));
    // Direction a quarter turn on: about +z.
    m.fromShoulderEulers({0, 1.5707964f, 0.5f});
    EXPECT_TRUE(matricesNear(rotZ(0.5), m, 1e-6));
}

TEST(Matrix3, ShoulderEulersRoundTripOnRandomAngles)
{
    RandomRotations random;
    for (int i = 0; i < 200; ++i) {
        // The swing keeps clear of 0.001 and of a half turn, where the direction is lost. The
        // others stay within a half turn either way, so they come back without a whole turn added.
        const Vector3 se(float(random.uniform(-3.1, 3.1)), float(random.uniform(-3.1, 3.1)),
                         float(random.uniform(0.01, 3.1)));
        Matrix3 m;
        m.fromShoulderEulers(se);
        Vector3 angles;
        EXPECT_FALSE(m.toShoulderEulers(angles));
        // Near a quarter-turn swing the arc sine of the algorithm is coarse.
        EXPECT_TRUE(vectorsNear(se, angles, 5e-3)) << i;
        Matrix3 back;
        back.fromShoulderEulers(angles);
        EXPECT_TRUE(matricesNear(m, back, 5e-3)) << i;
    }
}

TEST(Matrix3, ShoulderEulersOfAHalfTurnSwing)
{
    Matrix3 m;
    m.fromShoulderEulers({0.4f, 0, 3.1415927f});
    Vector3 angles;
    EXPECT_TRUE(m.toShoulderEulers(angles));
    EXPECT_NEAR(3.1415927f, angles[2], 1e-6);
    // The direction comes back as 0 and the twist carries the rest, so the matrix can still be
    // rebuilt.
    EXPECT_EQ(0.0f, angles[1]);
    Matrix3 back;
    back.fromShoulderEulers(angles);
    EXPECT_TRUE(matricesNear(m, back, 1e-5));
}

TEST(Matrix3, ShoulderEulersOfAnInfiniteAngleReturn)
{
    // Raising such an angle by whole turns never reaches zero; it must not
    // spin for ever.
    Matrix3 m;
    // Floats near 1e30 lie about 7.6e22 apart, so adding a whole turn changes nothing.
    m.fromShoulderEulers({-1e30f, -1e30f, 0.2f});
    for (const float element : m.m_elements)
        EXPECT_TRUE(std::isfinite(element));
    EXPECT_TRUE(QX::isOrthonormalRotation(m, 1e-5f));
    // Sine and cosine of infinity are NaN: the call has to return, but its result is no rotation.
    m.fromShoulderEulers({-std::numeric_limits<float>::infinity(), 0, 0});
    EXPECT_FALSE(QX::isOrthonormalRotation(m, 1e-5f));
}

TEST(Matrix3, TwistSwingThroughTheQuaternion)
{
    RandomRotations random;
    for (int i = 0; i < 50; ++i) {
        const Matrix3 m = QX::Quat::toMatrix(random.quaternion());
        Matrix3 back;
        back.fromTS(m.toTS());
        EXPECT_TRUE(matricesNear(m, back, 5e-5)) << i;
        back.fromTSA(m.toTSA());
        EXPECT_TRUE(matricesNear(m, back, 5e-5)) << i;
        Vector3 axis;
        float angle = 0;
        m.toAxisAngle(axis, angle);
        back.setRotation(axis, angle);
        EXPECT_TRUE(matricesNear(m, back, 5e-5)) << i;
    }
}
