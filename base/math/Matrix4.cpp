/*
 * Composes, turns, inverts and prints row-vector 4x4 transforms. Edits that need rotation maths
 * work on a Matrix3 and hand it to setRotation, which writes the upper-left 3x3 alone, so the
 * translation and column 3 change just where a method sets them itself. Composition multiplies on
 * the right through operator*. The rigid operations orthonormalise the block they depend on first,
 * so scale beyond their tolerance is lost there.
 */
#include "base/math/Matrix4.h"

#include "base/core/util/CharBuffer.h"
#include "base/core/util/StringUtils.h"
#include "base/math/CompareHelpers.h"
#include "base/math/Quat.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace QX {

Matrix4::Matrix4(const Vector4& row0, const Vector4& row1, const Vector4& row2, const Vector4& row3)
{
    const Vector4* rows[4] = {&row0, &row1, &row2, &row3};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            (*this)(r, c) = (*rows[r])[c];
    }
}

const Matrix4& Matrix4::identity()
{
    static const Matrix4 kShared;
    return kShared;
}

Matrix4 Matrix4::operator*(const Matrix4& b) const
{
    Matrix4 result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Summing in double leaves one rounding to float per element. The sums go into a
            // separate matrix, so a product can be assigned back to either operand.
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double((*this)(i, k)) * b(k, j);
            result(i, j) = static_cast<float>(sum);
        }
    }
    return result;
}

void Matrix4::getRow(Vector4& out, int row) const
{
    out = Vector4((*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3));
}

void Matrix4::copyToArray(float* out) const
{
    std::copy_n(m_elements, 16, out);
}

void Matrix4::transpose()
{
    for (int r = 0; r < 4; ++r) {
        // Starting past the diagonal swaps each pair once; a full loop would swap every pair twice
        // and change nothing.
        for (int c = r + 1; c < 4; ++c)
            std::swap((*this)(r, c), (*this)(c, r));
    }
}

Vector4 Matrix4::transformPoint(const Matrix4& m, const Vector4& p)
{
    return p.transform(m);
}

void Matrix4::getRotation(Matrix3& out) const
{
    out = getRotation();
}

Matrix3 Matrix4::getRotation() const
{
    Matrix3 m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m(r, c) = (*this)(r, c);
    }
    return m;
}

void Matrix4::setRotation(const Matrix3& m)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            (*this)(r, c) = m(r, c);
    }
}

Vector4 Matrix4::getRotationQuaternion() const
{
    // Scale in the block carries into the quaternion: a block of twice the identity has trace 6
    // and gives w = sqrt(7) / 2, about 1.32, instead of 1. Call normaliseRotation first when a
    // unit result is needed.
    return Quat::fromMatrix4(*this);
}

void Matrix4::orthonormalizeFromX()
{
    Matrix3 block = getRotation();
    block.orthonormalize();
    setRotation(block);
}

void Matrix4::orthonormalizeFromY()
{
    Matrix3 block = getRotation();
    Vector3 row0 = block.getRow(0);
    row0.normalize();
    Vector3 row2 = row0.cross(block.getRow(1));
    row2.normalize();
    block.setRow(0, row0);
    // Needs no normalising, as row 2 and row 0 are already perpendicular unit vectors. Rows 0 and
    // 1 of (2, 0, 0) and (1, 3, 0) give row 0 (1, 0, 0), row 2 (0, 0, 1) and row 1 (0, 1, 0).
    block.setRow(1, row2.cross(row0));
    block.setRow(2, row2);
    setRotation(block);
}

void Matrix4::lookAt(const Vector3& direction, const Vector3& up, float angle)
{
    if (direction.calcNorm() == 0.0f)
        return;
    Vector3 x = direction;
    x.normalize();
    // This length is that of up times the sine of the angle between them, hence the tolerance
    // scaled by the length of up below.
    Vector3 z = x.cross(up);
    // An up vector along the direction names no roll.
    if (z.calcNorm() <= kLookAtParallelTolerance * up.calcNorm() || up.calcNorm() == 0.0f)
        z = x.cross(x.getOrthogonal());
    z.normalize();
    Vector3 y = z.cross(x);
    y.normalize();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The roll mixes y and z alone, so row 0 stays on the direction. A quarter turn puts z in row
    // 1 and -y in row 2.
    setRotation(Matrix3(x, y * c + z * s, z * c - y * s));
}

void Matrix4::frameFromXAxis()
{
    Matrix3 block = getRotation();
    block.frameFromXAxis();
    setRotation(block);
}

void Matrix4::orthonormalizeIfNeeded(float tolerance)
{
    Matrix3 block = getRotation();
    if (isOrthonormalRotation(block, tolerance))
        return;
    block.orthonormalize();
    setRotation(block);
}

void Matrix4::normaliseRotation()
{
    Matrix3 block = getRotation();
    for (int r = 0; r < 3; ++r)
        block.setRow(r, block.getRow(r).normalize());
    setRotation(block);
}

void Matrix4::scaleRotation(float factor)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            (*this)(r, c) *= factor;
    }
}

void Matrix4::rotateX(float angle)
{
    Matrix3 block = getRotation();
    block.rotateX(angle);
    setRotation(block);
}

void Matrix4::rotateY(float angle)
{
    Matrix3 block = getRotation();
    block.rotateY(angle);
    setRotation(block);
}

void Matrix4::rotateAxisAngle(const Vector3& axis, float angle)
{
    Matrix3 block = getRotation();
    block.rotate(axis, angle);
    setRotation(block);
}

void Matrix4::rotateAxisAngle(const Vector4& axis, float angle)
{
    rotateAxisAngle(Vector3(axis[0], axis[1], axis[2]), angle);
}

void Matrix4::rotateAbout(const Vector4& axis, const Vector4& centre, float angle)
{
    Vector4 d;
    // The position turns as an offset from the centre: at (2, 0, 0) about a z axis through (1, 0,
    // 0), half a turn takes the offset (1, 0, 0) to (-1, 0, 0) and the position to the origin. The
    // w values are not used, since element 15 is set to one.
    Vector4::subtract(Vector4((*this)(3, 0), (*this)(3, 1), (*this)(3, 2), 1.0f), centre, d);
    Vector3 turned(d[0], d[1], d[2]);
    turned.rotateAroundAxis(Vector3(axis[0], axis[1], axis[2]), angle);
    const Vector4 p = Vector4::add(Vector4(turned[0], turned[1], turned[2], d[3]), centre);
    for (int c = 0; c < 3; ++c)
        (*this)(3, c) = p[c];
    (*this)(3, 3) = 1.0f;
    rotateAxisAngle(axis, angle);
}

void Matrix4::setToRotationX(float angle)
{
    Matrix3 block;
    makeRotationX(block, angle);
    setRotation(block);
    (*this)(3, 0) = 0.0f;
    (*this)(3, 1) = 0.0f;
    (*this)(3, 2) = 0.0f;
    (*this)(3, 3) = 1.0f;
}

void Matrix4::setRotationEulers(int orderCode, const Vector3& angles)
{
    Matrix3 block;
    block.fromEulers(orderCode, angles);
    setRotation(block);
}

void Matrix4::setRotationEulers(const std::string& orderName, const Vector3& angles)
{
    Matrix3 block;
    block.fromEulersString(orderName, angles);
    setRotation(block);
}

void Matrix4::setRotationQuat(const Vector4& q)
{
    setRotation(Quat::toMatrix(q));
}

void Matrix4::setRotationShoulderEulers(const Vector3& angles)
{
    Matrix3 block;
    block.fromShoulderEulers(angles);
    setRotation(block);
}

void Matrix4::setRotationTS(const Vector3& ts)
{
    Matrix3 block;
    block.fromTS(ts);
    setRotation(block);
}

void Matrix4::setRotationTSA(const Vector3& tsa)
{
    Matrix3 block;
    block.fromTSA(tsa);
    setRotation(block);
}

void Matrix4::reflect(const Vector4& plane)
{
    const float a = plane[0], b = plane[1], c = plane[2], d = plane[3];
    // Maps p to p - 2 * (n.p + d) * n. For the plane (1, 0, 0, -3), row 0 starts with -1 and row 3
    // with 6, so x = 5 goes to 1. A right-handed block turns left-handed, which
    // isOrthonormalRotation rejects.
    const Matrix4 r(Vector4(1.0f - 2.0f * a * a, -2.0f * a * b, -2.0f * a * c, 0.0f),
                    Vector4(-2.0f * a * b, 1.0f - 2.0f * b * b, -2.0f * b * c, 0.0f),
                    Vector4(-2.0f * a * c, -2.0f * b * c, 1.0f - 2.0f * c * c, 0.0f),
                    Vector4(-2.0f * a * d, -2.0f * b * d, -2.0f * c * d, 1.0f));
    *this = *this * r;
}

void Matrix4::multiplyOrthonormal(const Matrix4& m)
{
    // The copy keeps m unchanged and lets m be this same matrix. Its translation is used as it
    // stands.
    Matrix4 copy = m;
    copy.orthonormalizeIfNeeded(1e-5f);
    *this = *this * copy;
}

void Matrix4::invertRigid()
{
    orthonormalizeIfNeeded(1e-5f);
    const Matrix3 r = getRotation();
    Vector3 t((*this)(3, 0), (*this)(3, 1), (*this)(3, 2));
    // From q = p * R + t follows p = q * transpose(R) - t * transpose(R), and multiplyVector
    // yields that last product. With R a quarter turn about z and t = (5, 0, 0), it gives (0, -5,
    // 0), so the new translation is (0, 5, 0).
    r.multiplyVector(t, t);
    for (int c = 0; c < 3; ++c)
        (*this)(3, c) = static_cast<float>(t[c] * -1.0);
    std::swap(m_elements[1], m_elements[4]);
    std::swap(m_elements[2], m_elements[8]);
    std::swap(m_elements[6], m_elements[9]);
}

void Matrix4::multiplyInverse(const Matrix4& m)
{
    Matrix4 inverse = m;
    inverse.invertRigid();
    *this = *this * inverse;
}

void Matrix4::changeBasis(const Matrix4& a, const Matrix4& b)
{
    // This changes the matrix before b is read, so b must be a different object.
    multiplyOrthonormal(a);
    multiplyInverse(b);
}

void Matrix4::compare(const Matrix4& other, double tolerance) const
{
    // Each label names a whole row, not a single element.
    static const char* const kLabels[] = {"m_elements[0]", "m_elements[1]", "m_elements[2]", "m_elements[3]"};
    for (int r = 0; r < 4; ++r) {
        const float* mine = m_elements + r * 4;
        const float* theirs = other.m_elements + r * 4;
        compareFloatRanges(tolerance, mine, mine + 4, theirs, theirs + 4, kLabels[r]);
    }
}

std::ostream& operator<<(std::ostream& stream, const Matrix4& m)
{
    CharBuffer text(128);
    for (int r = 0; r < 4; ++r) {
        std::string line;
        for (int c = 0; c < 4; ++c) {
            const float value = m(r, c);
            if (value >= 0.0f)
                line += ' ';
            line += floatToString(value);
            line += '\t';
        }
        text.append(line.c_str());
        text.appendChar('\n');
    }
    // Tabs are expanded after all rows are in, which lines the columns up.
    text.expandTabs(10);
    // Into the stream given; the callers pass standard output.
    stream << text.c_str() << std::endl;
    return stream;
}

} // namespace QX
