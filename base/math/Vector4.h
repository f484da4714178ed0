#pragma once

#include "base/math/Vector3.h"

namespace QX {

class Matrix4;

// A single-precision 4-vector. As a point it is (x, y, z, w) with w = 1 for
// positions and w = 0 for directions. As a quaternion it holds the scalar
// part first: (w, x, y, z); the quaternion operations are in Quat.h.
class Vector4 {
public:
    Vector4() = default;
    Vector4(float a, float b, float c, float d) : m_elements{a, b, c, d} {}

    float& operator[](int i) { return m_elements[i]; }
    float operator[](int i) const { return m_elements[i]; }
    float* data() { return m_elements; }
    const float* data() const { return m_elements; }
    bool operator==(const Vector4& o) const = default;

    // Component by component over all four components.
    static Vector4 add(const Vector4& a, const Vector4& b);
    static void subtract(const Vector4& a, const Vector4& b, Vector4& result);
    static Vector4 scale(const Vector4& v, float f);
    // Cross product of the first three components, with w = 0.
    static Vector4 cross(const Vector4& a, const Vector4& b);
    Vector4 operator+(const Vector4& o) const { return add(*this, o); }
    Vector4 operator-(const Vector4& o) const;
    Vector4 operator*(float f) const { return scale(*this, f); }
    // Over all four components.
    float dot(const Vector4& o) const;

    // The quaternion of a right-handed rotation by angle about axis:
    // (cos(angle/2), axis*sin(angle/2)). The axis is not normalised.
    void setAxisAngle(const Vector3& axis, float angle);
    // v turned by this quaternion (not normalised first).
    Vector3 rotateVector(const Vector3& v) const;

    // This row vector times M, all four components.
    Vector4 transform(const Matrix4& m) const;
    // This row vector times the rigid inverse of M.
    Vector4 transformInverse(const Matrix4& m) const;

    // Throws CppUnit::CompareException on the first element off by more
    // than the tolerance.
    void compare(const Vector4& other, double tolerance) const;

    float m_elements[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace QX
