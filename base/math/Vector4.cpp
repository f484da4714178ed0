/*
 * Implements four-component arithmetic, the quaternion steps behind rotating a 3-vector, and
 * products with a 4x4 matrix. setAxisAngle fills the quaternion that rotateVector then applies,
 * the pair Vector3::radArbitraryRotate relies on. transformInverse inverts a copy of the matrix
 * and hands it to transform.
 */
#include "base/math/Vector4.h"

#include "base/math/CompareHelpers.h"
#include "base/math/Matrix4.h"

#include <cmath>

namespace QX {

Vector4 Vector4::add(const Vector4& a, const Vector4& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}

void Vector4::subtract(const Vector4& a, const Vector4& b, Vector4& result)
{
    // All four differences are computed before result is written, so result may be a or b itself.
    result = {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]};
}

Vector4 Vector4::scale(const Vector4& v, float f)
{
    return {v[0] * f, v[1] * f, v[2] * f, v[3] * f};
}

Vector4 Vector4::cross(const Vector4& a, const Vector4& b)
{
    const Vector3 c = Vector3(a[0], a[1], a[2]).cross(Vector3(b[0], b[1], b[2]));
    return {c[0], c[1], c[2], 0.0f};
}

Vector4 Vector4::operator-(const Vector4& o) const
{
    Vector4 result;
    subtract(*this, o, result);
    return result;
}

float Vector4::dot(const Vector4& o) const
{
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
        sum += double(m_elements[i]) * o[i];
    return static_cast<float>(sum);
}

// The half angle is needed because rotateVector uses the quaternion twice in each term. A half
// turn about z gives about (0, 0, 0, 1).
void Vector4::setAxisAngle(const Vector3& axis, float angle)
{
    const double half = double(angle) / 2.0;
    const double s = std::sin(half);
    m_elements[0] = static_cast<float>(std::cos(half));
    m_elements[1] = static_cast<float>(axis[0] * s);
    m_elements[2] = static_cast<float>(axis[1] * s);
    m_elements[3] = static_cast<float>(axis[2] * s);
}

Vector3 Vector4::rotateVector(const Vector3& v) const
{
    // v' = 2(u.v)u + (w^2 - u.u)v + 2w(u x v), q = (w, u).
    const double w = m_elements[0], ux = m_elements[1], uy = m_elements[2], uz = m_elements[3];
    const double vx = v[0], vy = v[1], vz = v[2];
    const double uv = ux * vx + uy * vy + uz * vz;
    // For a unit quaternion k is the cosine of the full angle. A quarter turn about z has w = uz =
    // 0.7071, so (1, 0, 0) gives uv = 0, k = 0, cy = 0.7071 and the result (0, 1, 0).
    const double k = w * w - (ux * ux + uy * uy + uz * uz);
    const double cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
    return {static_cast<float>(2.0 * uv * ux + k * vx + 2.0 * w * cx),
            static_cast<float>(2.0 * uv * uy + k * vy + 2.0 * w * cy),
            static_cast<float>(2.0 * uv * uz + k * vz + 2.0 * w * cz)};
}

Vector4 Vector4::transform(const Matrix4& m) const
{
    Vector4 out;
    for (int i = 0; i < 4; ++i) {
        double sum = 0.0;
        // The fourth component weights row 3 of the matrix: 1 adds that row once, and 0 leaves it
        // out.
        for (int j = 0; j < 4; ++j)
            sum += double(m_elements[j]) * m(j, i);
        out[i] = static_cast<float>(sum);
    }
    return out;
}

Vector4 Vector4::transformInverse(const Matrix4& m) const
{
    Matrix4 inverse = m;
    inverse.invertRigid();
    return transform(inverse);
}

void Vector4::compare(const Vector4& other, double tolerance) const
{
    static const char* const kLabels[] = {"m_elements[0]", "m_elements[1]", "m_elements[2]", "m_elements[3]"};
    for (int i = 0; i < 4; ++i)
        compareFloatsOrThrow(m_elements[i], other[i], tolerance, kLabels[i]);
}

} // namespace QX
