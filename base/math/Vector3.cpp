/*
 * Implements the 3-vector's arithmetic, rotations, comparison and XML form, and the conversions
 * between orientation triples. Every conversion takes the same path: rotationOf turns a triple
 * into a matrix, the matrix is changed or combined if need be, and orientationOf reads a triple
 * back out. The public orientation methods pick the representation and overwrite this vector with
 * the result. Products with a matrix go through transform, which treats the vector as a row. Most
 * sums are formed in double and rounded to float once at the end.
 */
#include "base/math/Vector3.h"

#include "base/core/xml/Element.h"
#include "base/math/CompareHelpers.h"
#include "base/math/Matrix3.h"
#include "base/math/NearlyEqual.h"
#include "base/math/Vector4.h"

#include <cmath>
#include <utility>

namespace QX {

namespace {

// The orientation representations a bound vector method may hold.
enum class Orientation { TS, TSA, SE, E };

// Must mirror orientationOf case by case. Euler triples use order code 0 in both, and a different
// code in one of them would break the round trip.
Matrix3 rotationOf(Orientation kind, const Vector3& o)
{
    Matrix3 m;
    switch (kind) {
    case Orientation::TS:
        m.fromTS(o);
        break;
    case Orientation::TSA:
        m.fromTSA(o);
        break;
    case Orientation::SE:
        m.fromShoulderEulers(o);
        break;
    case Orientation::E:
        m.fromEulers(0, o);
        break;
    }
    return m;
}

Vector3 orientationOf(Orientation kind, const Matrix3& m)
{
    switch (kind) {
    case Orientation::TS:
        return m.toTS();
    case Orientation::TSA:
        return m.toTSA();
    case Orientation::SE: {
        Vector3 angles;
        m.toShoulderEulers(angles);
        return angles;
    }
    // Leaves the switch for the return below, which also gives the function a result on every
    // path.
    case Orientation::E:
        break;
    }
    return m.toEulers(0);
}

Vector3 rotateOrientation(Orientation kind, const Vector3& o, const Vector3& axis, float angle)
{
    Matrix3 m = rotationOf(kind, o);
    m.rotate(axis, angle);
    return orientationOf(kind, m);
}

// The rows go in without normalising, so the matrix is a rotation only if v and a are
// perpendicular unit vectors. For v = (1, 0, 0) and a = (0, 1, 0) the third row is (0, 0, 1), the
// identity.
Vector3 crossProductOrientation(Orientation kind, const Vector3& v, const Vector3& a)
{
    return orientationOf(kind, Matrix3(v, a, v.cross(a)));
}

Vector3 orientationAtoB(Orientation kind, const Vector3& o, const Vector3& a, const Vector3& b)
{
    Matrix3 m;
    // The product R(o)*R(a) lands in m, which the next step multiplies by the transpose of R(b).
    // If a equals b the two cancel and o comes back, up to rounding.
    rotationOf(kind, o).multiply(m, rotationOf(kind, a));
    m.multiplyTransposed(rotationOf(kind, b));
    return orientationOf(kind, m);
}

} // namespace

void Vector3::set(float x, float y, float z)
{
    m_elements[0] = x;
    m_elements[1] = y;
    m_elements[2] = z;
}

Vector3 Vector3::operator+(const Vector3& o) const
{
    return {m_elements[0] + o[0], m_elements[1] + o[1], m_elements[2] + o[2]};
}

Vector3 Vector3::operator-(const Vector3& o) const
{
    return {m_elements[0] - o[0], m_elements[1] - o[1], m_elements[2] - o[2]};
}

Vector3 Vector3::operator-() const
{
    return {-m_elements[0], -m_elements[1], -m_elements[2]};
}

Vector3 Vector3::operator*(float f) const
{
    return {m_elements[0] * f, m_elements[1] * f, m_elements[2] * f};
}

// A product of two floats is exact in double, so rounding enters only in the additions and the
// final cast.
float Vector3::dot(const Vector3& o) const
{
    return static_cast<float>(double(m_elements[0]) * o[0] + double(m_elements[1]) * o[1]
                              + double(m_elements[2]) * o[2]);
}

Vector3 Vector3::cross(const Vector3& o) const
{
    const double x = m_elements[0], y = m_elements[1], z = m_elements[2];
    return {static_cast<float>(y * o[2] - z * o[1]), static_cast<float>(z * o[0] - x * o[2]),
            static_cast<float>(x * o[1] - y * o[0])};
}

// Squaring in double keeps large components from overflowing: 1e30 squared is 1e60, beyond float
// but well within double.
float Vector3::calcNorm() const
{
    const double x = m_elements[0], y = m_elements[1], z = m_elements[2];
    return static_cast<float>(std::sqrt(x * x + y * y + z * z));
}

bool Vector3::isUnitLength(float tolerance) const
{
    const float length = calcNorm();
    return length >= 1.0f - tolerance && length <= 1.0f + tolerance;
}

void Vector3::scaled(float factor, Vector3& out) const
{
    out = *this * factor;
}

Vector3& Vector3::normalize()
{
    const double x = m_elements[0], y = m_elements[1], z = m_elements[2];
    const double length = std::sqrt(x * x + y * y + z * z);
    // Only a length of exactly zero is skipped. Very short vectors are still scaled up, because
    // their squares do not underflow in double.
    if (length != 0.0)
        set(static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length));
    return *this;
}

// The axis must have unit length, or the result is scaled by the quaternion's squared length. An
// axis of length 2 with a half turn makes a perpendicular vector four times as long.
void Vector3::radArbitraryRotate(const Vector3& axis, float angle)
{
    Vector4 q;
    q.setAxisAngle(axis, angle);
    *this = q.rotateVector(*this);
}

void Vector3::radRotateX(float angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // Both old values are copied first, because the second assignment still needs the y that the
    // first overwrites. A quarter turn takes (0, 1, 0) to (0, 0, 1).
    const double y = m_elements[1], z = m_elements[2];
    m_elements[1] = static_cast<float>(c * y - s * z);
    m_elements[2] = static_cast<float>(s * y + c * z);
}

void Vector3::radRotateY(float angle)
{
    // Here z turns towards x, so the minus sign sits in the z line: a quarter turn takes (0, 0, 1)
    // to (1, 0, 0).
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = m_elements[0], z = m_elements[2];
    m_elements[0] = static_cast<float>(c * x + s * z);
    m_elements[2] = static_cast<float>(c * z - s * x);
}

void Vector3::radRotateZ(float angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = m_elements[0], y = m_elements[1];
    m_elements[0] = static_cast<float>(c * x - s * y);
    m_elements[1] = static_cast<float>(s * x + c * y);
}

// Swaps the largest element with another one and flips its sign, then crosses the copy with this
// vector. One component of that product is the sum of the two elements' squares, so it cannot
// vanish unless the vector is zero, which yields zero. For (0, 0, 1) the copy is (-1, 0, 0) and
// the result (0, 1, 0).
Vector3 Vector3::getOrthogonal() const
{
    int i = std::fabs(m_elements[1]) >= std::fabs(m_elements[0]) ? 1 : 0;
    if (std::fabs(m_elements[2]) >= std::fabs(m_elements[i]))
        i = 2;
    const int j = i == 0 ? 1 : 0;
    Vector3 copy = *this;
    copy[i] = -copy[i];
    std::swap(copy[i], copy[j]);
    return copy.cross(*this).normalize();
}

bool Vector3::axisAngleTo(const Vector3& b, Vector3& axis, float& angle) const
{
    constexpr double kEpsilon = 1e-5;
    const Vector3& a = *this;
    const auto allWithin = [](const Vector3& d) {
        return isNearlyZero(d[0], 10 * kEpsilon) && isNearlyZero(d[1], 10 * kEpsilon)
            && isNearlyZero(d[2], 10 * kEpsilon);
    };
    // With every component within 1e-4 the cross product is too short to give a reliable
    // direction, so a perpendicular of b serves as the axis.
    if (allWithin(a - b)) {
        angle = 0.0f;
        axis = b.getOrthogonal();
        return true;
    }
    // For opposite vectors every perpendicular axis gives the same half turn, so one choice is as
    // good as another.
    if (allWithin(a + b)) {
        angle = kPi;
        axis = b.getOrthogonal();
        return true;
    }
    axis = a.cross(b);
    const double length = axis.calcNorm();
    if (std::fabs(length) > kEpsilon)
        axis.normalize();
    else
        axis = Vector3();
    // For unit vectors the length is the sine of the angle. Close to 1 or above it, pi/2 is used
    // directly, which also keeps rounding from handing asin an argument over 1.
    double result = (length >= kEpsilon && length <= 1.0 - kEpsilon) ? std::asin(length) : double(kPi) / 2.0;
    // The arcsine cannot tell an angle from its supplement, but a chord longer than sqrt(2) means
    // more than 90 degrees. At 120 degrees the sine 0.866 gives pi/3, the chord is 1.732, and the
    // result becomes 2 pi/3.
    if ((b - a).calcNorm() > std::sqrt(2.0))
        result = double(kPi) - result;
    angle = static_cast<float>(result);
    return false;
}

float Vector3::getPolarAngleXZ() const
{
    const double x = m_elements[0], z = m_elements[2];
    if (x > 0.0) {
        double angle = std::atan2(z, x);
        // The arctangent is negative below the x axis, so a full turn lifts it into the positive
        // range.
        if (z < 0.0)
            angle += kTwoPi;
        return static_cast<float>(angle);
    }
    // Adding pi moves the arctangent into the left half plane: x = -1, z = 1 gives -pi/4 + pi = 3
    // pi/4.
    if (x < 0.0)
        return static_cast<float>(std::atan(z / x) + double(kPi));
    // With x at zero only the sign of z decides, and x = z = 0 also ends up at 3 pi/2.
    return z > 0.0 ? kPi / 2.0f : 3.0f * kPi / 2.0f;
}

Vector3 Vector3::transform(const Matrix3& m) const
{
    // Results collect in a separate vector, since each output element needs all three inputs
    // unchanged.
    Vector3 out;
    for (int j = 0; j < 3; ++j) {
        out[j] = static_cast<float>(double(m_elements[0]) * m(0, j) + double(m_elements[1]) * m(1, j)
                                    + double(m_elements[2]) * m(2, j));
    }
    return out;
}

void Vector3::applyMatrix(const Matrix3& m)
{
    *this = transform(m);
}

void Vector3::applyInverseMatrix(const Matrix3& m)
{
    Matrix3 inverse = m;
    inverse.invert();
    applyMatrix(inverse);
}

// The order matters: a first takes the vector out of its frame into the common one, then the
// inverse of b takes it into the other frame.
void Vector3::changeBasis(const Matrix3& a, const Matrix3& b)
{
    applyMatrix(a);
    applyInverseMatrix(b);
}

// The helper throws, so the first mismatch ends the comparison and its label tells which element
// it was.
void Vector3::compare(const Vector3& other, double tolerance) const
{
    compareFloatsOrThrow(m_elements[0], other[0], tolerance, "m_elements[0]");
    compareFloatsOrThrow(m_elements[1], other[1], tolerance, "m_elements[1]");
    compareFloatsOrThrow(m_elements[2], other[2], tolerance, "m_elements[2]");
}

void Vector3::read(const AdvXMLParser::Element& element)
{
    m_elements[0] = element.getAttribute("x").getFloatValue();
    m_elements[1] = element.getAttribute("y").getFloatValue();
    m_elements[2] = element.getAttribute("z").getFloatValue();
}

AdvXMLParser::Element& Vector3::writeAttributes(AdvXMLParser::Element& element) const
{
    element.addAttribute("x").setFloatValue(m_elements[0]);
    element.addAttribute("y").setFloatValue(m_elements[1]);
    element.addAttribute("z").setFloatValue(m_elements[2]);
    return element;
}

// Returns the new child, not the parent, so a caller can go on adding to the child.
AdvXMLParser::Element& Vector3::writeElement(AdvXMLParser::Element& parent) const
{
    return writeAttributes(parent.addElement("Vector3"));
}

void Vector3::radArbitraryRotateTS(const Vector3& axis, float angle)
{
    *this = rotateOrientation(Orientation::TS, *this, axis, angle);
}

void Vector3::radArbitraryRotateTSA(const Vector3& axis, float angle)
{
    *this = rotateOrientation(Orientation::TSA, *this, axis, angle);
}

void Vector3::radArbitraryRotateE(const Vector3& axis, float angle)
{
    *this = rotateOrientation(Orientation::E, *this, axis, angle);
}

// The old value of this vector plays no part. Passing the vector itself as o works, because the
// result is complete before it is assigned.
void Vector3::convertTStoTSA(const Vector3& o)
{
    *this = orientationOf(Orientation::TSA, rotationOf(Orientation::TS, o));
}

void Vector3::convertTStoE(const Vector3& o)
{
    *this = orientationOf(Orientation::E, rotationOf(Orientation::TS, o));
}

void Vector3::convertTSAtoTS(const Vector3& o)
{
    *this = orientationOf(Orientation::TS, rotationOf(Orientation::TSA, o));
}

void Vector3::convertTSAtoE(const Vector3& o)
{
    *this = orientationOf(Orientation::E, rotationOf(Orientation::TSA, o));
}

void Vector3::convertEtoTS(const Vector3& o)
{
    *this = orientationOf(Orientation::TS, rotationOf(Orientation::E, o));
}

void Vector3::convertEtoTSA(const Vector3& o)
{
    *this = orientationOf(Orientation::TSA, rotationOf(Orientation::E, o));
}

// This vector supplies the first row as a plain direction and is then replaced by the orientation
// triple.
void Vector3::createCrossProductOrientationTS(const Vector3& a)
{
    *this = crossProductOrientation(Orientation::TS, *this, a);
}

void Vector3::createCrossProductOrientationTSA(const Vector3& a)
{
    *this = crossProductOrientation(Orientation::TSA, *this, a);
}

void Vector3::createCrossProductOrientationSE(const Vector3& a)
{
    *this = crossProductOrientation(Orientation::SE, *this, a);
}

void Vector3::createCrossProductOrientationE(const Vector3& a)
{
    *this = crossProductOrientation(Orientation::E, *this, a);
}

// This vector, a and b must all be in the same representation, as one kind is used to read all
// three.
void Vector3::orientationTwistSwingAtoB(const Vector3& a, const Vector3& b)
{
    *this = orientationAtoB(Orientation::TS, *this, a, b);
}

void Vector3::orientationTwistSwingAnglesAtoB(const Vector3& a, const Vector3& b)
{
    *this = orientationAtoB(Orientation::TSA, *this, a, b);
}

void Vector3::orientationShoulderEulersAtoB(const Vector3& a, const Vector3& b)
{
    *this = orientationAtoB(Orientation::SE, *this, a, b);
}

void Vector3::orientationEulersAtoB(const Vector3& a, const Vector3& b)
{
    *this = orientationAtoB(Orientation::E, *this, a, b);
}

// Here this vector is a plain point, and only a and b are orientation triples.
void Vector3::cartesianAtoB_TS(const Vector3& a, const Vector3& b)
{
    changeBasis(rotationOf(Orientation::TS, a), rotationOf(Orientation::TS, b));
}

void Vector3::cartesianAtoB_TSA(const Vector3& a, const Vector3& b)
{
    changeBasis(rotationOf(Orientation::TSA, a), rotationOf(Orientation::TSA, b));
}

void Vector3::cartesianAtoB_SE(const Vector3& a, const Vector3& b)
{
    changeBasis(rotationOf(Orientation::SE, a), rotationOf(Orientation::SE, b));
}

void Vector3::cartesianAtoB_E(const Vector3& a, const Vector3& b)
{
    changeBasis(rotationOf(Orientation::E, a), rotationOf(Orientation::E, b));
}

} // namespace QX
