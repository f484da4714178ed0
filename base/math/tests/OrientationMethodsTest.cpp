/*
 * Checks the orientation methods of Vector3 by turning their triples back into matrices and
 * comparing those. A Representation pairs two conversions, triple to matrix and matrix to triple,
 * so one loop can run the same check over a table of member function pointers. Matrices act on row
 * vectors here, so in product(a, b) the rotation a takes effect first and b second. Comparing
 * matrices rather than triples leaves room for different triples that describe the same rotation.
 */
#include "base/math/tests/MathTestSupport.h"

#include "base/math/Matrix3.h"
#include "base/math/Vector3.h"

#include <gtest/gtest.h>

#include <functional>

using namespace mathtest;
using QX::Matrix3;
using QX::Vector3;

namespace {

// One orientation representation as the bound vector methods see it.
struct Representation {
    const char* name;
    // Builds the matrix for a triple; this is the yardstick by which the vector methods are
    // measured.
    std::function<Matrix3(const Vector3&)> rotation;
    // The way back, from a matrix to a triple that rotation() can turn into the same matrix again.
    std::function<Vector3(const Matrix3&)> triple;
};

const Representation kTS{"TS",
                         [](const Vector3& o) {
                             Matrix3 m;
                             m.fromTS(o);
                             return m;
                         },
                         [](const Matrix3& m) { return m.toTS(); }};
const Representation kTSA{"TSA",
                          [](const Vector3& o) {
                              Matrix3 m;
                              m.fromTSA(o);
                              return m;
                          },
                          [](const Matrix3& m) { return m.toTSA(); }};
const Representation kSE{"SE",
                         [](const Vector3& o) {
                             Matrix3 m;
                             m.fromShoulderEulers(o);
                             return m;
                         },
                         [](const Matrix3& m) {
                             // toShoulderEulers writes to an output argument, so the lambda wraps
                             // it to return a value like the others.
                             Vector3 o;
                             m.toShoulderEulers(o);
                             return o;
                         }};
const Representation kE{"E",
                        [](const Vector3& o) {
                            Matrix3 m;
                            // The same first argument, 0, goes to toEulers below, so the two
                            // directions stay a matching pair.
                            m.fromEulers(0, o);
                            return m;
                        },
                        [](const Matrix3& m) { return m.toEulers(0); }};

// Takes its argument by value because transpose() works in place; the caller's matrix stays as it
// was. For a rotation the transpose is also the inverse.
Matrix3 transposed(Matrix3 m)
{
    m.transpose();
    return m;
}

} // namespace

TEST(OrientationMethods, ConvertBetweenRepresentations)
{
    struct Case {
        const Representation &from, &to;
        void (Vector3::*convert)(const Vector3&);
    };
    const Case cases[] = {{kTS, kTSA, &Vector3::convertTStoTSA}, {kTS, kE, &Vector3::convertTStoE},
                          {kTSA, kTS, &Vector3::convertTSAtoTS}, {kTSA, kE, &Vector3::convertTSAtoE},
                          {kE, kTS, &Vector3::convertEtoTS},     {kE, kTSA, &Vector3::convertEtoTSA}};
    RandomRotations random;
    for (const Case& c : cases) {
        for (int i = 0; i < 10; ++i) {
            const Matrix3 m = QX::Quat::toMatrix(random.quaternion());
            const Vector3 source = c.from.triple(m);
            // Starts from values unrelated to the source, so a component left unwritten shows up
            // in the comparison.
            Vector3 result(7, 7, 7);
            (result.*c.convert)(source);
            EXPECT_TRUE(matricesNear(m, c.to.rotation(result), 1e-4)) << c.from.name << " to " << c.to.name;
        }
    }
}

TEST(OrientationMethods, RotateAnOrientationAboutAnAxis)
{
    struct Case {
        const Representation& representation;
        void (Vector3::*rotate)(const Vector3&, float);
    };
    const Case cases[] = {{kTS, &Vector3::radArbitraryRotateTS},
                          {kTSA, &Vector3::radArbitraryRotateTSA},
                          {kE, &Vector3::radArbitraryRotateE}};
    const Vector3 axis = Vector3(1, 2, -1).normalize();
    for (const Case& c : cases) {
        const Vector3 start = c.representation.triple(product(rotY(0.4), rotX(0.2)));
        // The rotation works in place, so it gets a copy; start is still needed to build the
        // expected matrix.
        Vector3 o = start;
        (o.*c.rotate)(axis, 0.6f);
        Matrix3 turn;
        turn.setRotation(axis, 0.6f);
        // The turn is the right-hand factor: it acts after the start orientation, about an axis
        // fixed in the outer frame.
        EXPECT_TRUE(matricesNear(product(c.representation.rotation(start), turn), c.representation.rotation(o),
                                 1e-4))
            << c.representation.name;
    }
}

TEST(OrientationMethods, CrossProductOrientationUsesTheRowsAsTheyAre)
{
    struct Case {
        const Representation& representation;
        void (Vector3::*create)(const Vector3&);
    };
    const Case cases[] = {{kTS, &Vector3::createCrossProductOrientationTS},
                          {kTSA, &Vector3::createCrossProductOrientationTSA},
                          {kSE, &Vector3::createCrossProductOrientationSE},
                          {kE, &Vector3::createCrossProductOrientationE}};
    const Matrix3 frame = product(rotZ(0.3), rotX(-0.8));
    for (const Case& c : cases) {
        // o goes in as the first row and comes out as the triple. The third row is not passed, so
        // it has to follow from the cross product of the first two.
        Vector3 o = frame.getRow(0);
        (o.*c.create)(frame.getRow(1));
        EXPECT_TRUE(matricesNear(frame, c.representation.rotation(o), 1e-4)) << c.representation.name;
    }
}

TEST(OrientationMethods, CarryAnOrientationFromOneFrameToAnother)
{
    struct Case {
        const Representation& representation;
        void (Vector3::*carry)(const Vector3&, const Vector3&);
    };
    const Case cases[] = {{kTS, &Vector3::orientationTwistSwingAtoB},
                          {kTSA, &Vector3::orientationTwistSwingAnglesAtoB},
                          {kSE, &Vector3::orientationShoulderEulersAtoB},
                          {kE, &Vector3::orientationEulersAtoB}};
    for (const Case& c : cases) {
        const Representation& r = c.representation;
        const Vector3 o = r.triple(rotY(0.5)), a = r.triple(rotZ(0.7)), b = r.triple(product(rotX(0.2), rotY(-0.3)));
        Vector3 result = o;
        (result.*c.carry)(a, b);
        // For row vectors this reads from left to right: apply o, then a, then undo b.
        const Matrix3 expected = product(product(r.rotation(o), r.rotation(a)), transposed(r.rotation(b)));
        EXPECT_TRUE(matricesNear(expected, r.rotation(result), 1e-4)) << r.name;
    }
}

TEST(OrientationMethods, CarryAPointFromOneFrameToAnother)
{
    struct Case {
        const Representation& representation;
        void (Vector3::*carry)(const Vector3&, const Vector3&);
    };
    const Case cases[] = {{kTS, &Vector3::cartesianAtoB_TS},
                          {kTSA, &Vector3::cartesianAtoB_TSA},
                          {kSE, &Vector3::cartesianAtoB_SE},
                          {kE, &Vector3::cartesianAtoB_E}};
    for (const Case& c : cases) {
        const Representation& r = c.representation;
        // Traced for p = (1, 0, 0): a takes x to y, giving (0, 1, 0), and undoing b takes y to -z,
        // giving (0, 0, -1).
        const Vector3 a = r.triple(rotZ(kPi / 2)), b = r.triple(rotX(kPi / 2));
        Vector3 p(1, 0, 0);
        (p.*c.carry)(a, b);
        EXPECT_TRUE(vectorsNear(Vector3(0, 0, -1), p, 1e-5)) << r.name;
    }
}
