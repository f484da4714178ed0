#pragma once

#include <cmath>
#include <limits>

// Small single-precision value types of the physics layer. Matrices act on
// row vectors: rows 0-2 of a transform are its axes in world coordinates and
// row 3 its position (platform code may not use base's math).
namespace platform::physics {

constexpr float kLargestFloat = std::numeric_limits<float>::max();

struct Vec3 {
    float x = 0, y = 0, z = 0;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalised(Vec3 a)
{
    float l = length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{};
}
inline bool isFinite(Vec3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// Scalar first: (w, x, y, z).
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
    friend bool operator==(Quat a, Quat b) = default;
};

// Inline, as the per-step joint work calls them for every joint.
inline Quat operator*(Quat a, Quat b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}
inline Quat conjugate(Quat q) { return {q.w, -q.x, -q.y, -q.z}; }
inline Quat normalised(Quat q)
{
    float l = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    if (!(l > 0))
        return {};
    return {q.w / l, q.x / l, q.y / l, q.z / l};
}

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[row * 4 + col]; }
    float at(int row, int col) const { return m[row * 4 + col]; }
    Vec3 row(int r) const { return {m[r * 4], m[r * 4 + 1], m[r * 4 + 2]}; }
    void setRow(int r, Vec3 v)
    {
        m[r * 4] = v.x;
        m[r * 4 + 1] = v.y;
        m[r * 4 + 2] = v.z;
    }
    Vec3 position() const { return row(3); }
    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

bool isFinite(const Matrix4& t);
// Finite, with rows of about unit length forming a right-handed frame: what
// the dynamics can turn into an orientation.
bool isPlacement(const Matrix4& t);

// a then b: (p * a) * b.
Matrix4 operator*(const Matrix4& a, const Matrix4& b);
// Inverse of a rotation-plus-translation transform.
Matrix4 rigidInverse(const Matrix4& t);
inline Vec3 transformDirection(Vec3 d, const Matrix4& t)
{
    return t.row(0) * d.x + t.row(1) * d.y + t.row(2) * d.z;
}
inline Vec3 transformPoint(Vec3 p, const Matrix4& t) { return transformDirection(p, t) + t.position(); }
// d expressed in t's axes (the inverse of transformDirection for a rotation).
Vec3 directionInFrame(Vec3 d, const Matrix4& t);
Vec3 pointInFrame(Vec3 p, const Matrix4& t);
// Rotation rows <-> quaternion. The quaternion turns row-vector coordinates
// of the frame into world coordinates: v_world = rotate(q, v_local).
Quat quatFromRows(const Matrix4& t);
void setRotationRows(Matrix4& t, Quat q);
inline Vec3 rotate(Quat q, Vec3 v)
{
    Quat r = q * Quat{0, v.x, v.y, v.z} * conjugate(q);
    return {r.x, r.y, r.z};
}
// Rotation vector (axis times angle, angle in [0, pi]) of a quaternion.
Vec3 rotationVector(Quat q);

} // namespace platform::physics
