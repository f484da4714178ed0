/*
 * Checks and inverts transforms, and converts between rotation rows, quaternions and rotation
 * vectors. The functions share no state. The ODE backend chains them: rows become quaternions, and
 * the rotation vector between two orientations becomes the error its motors correct.
 */
#include "platform/physics/KitMath.h"

namespace platform::physics {

bool isFinite(const Matrix4& t)
{
    for (float v : t.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool isPlacement(const Matrix4& t)
{
    if (!isFinite(t))
        return false;
    for (int r = 0; r < 3; ++r)
        if (std::fabs(length(t.row(r)) - 1.0f) > 0.1f)
            return false;
    // The triple product is 1 for a right-handed frame, -1 for a mirrored one and near 0 for a
    // flattened one.
    return dot(cross(t.row(0), t.row(1)), t.row(2)) > 0.5f;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.at(i, k) * b.at(k, j);
            r.at(i, j) = s;
        }
    return r;
}

Matrix4 rigidInverse(const Matrix4& t)
{
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.at(i, j) = t.at(j, i);
    Vec3 p = t.position();
    // Reads the transposed block filled above, so it must come second. Scale is not undone: the
    // rows must be unit and perpendicular.
    for (int j = 0; j < 3; ++j)
        r.at(3, j) = -(p.x * r.at(0, j) + p.y * r.at(1, j) + p.z * r.at(2, j));
    return r;
}

Vec3 directionInFrame(Vec3 d, const Matrix4& t) { return {dot(d, t.row(0)), dot(d, t.row(1)), dot(d, t.row(2))}; }

Vec3 pointInFrame(Vec3 p, const Matrix4& t) { return directionInFrame(p - t.position(), t); }

Quat quatFromRows(const Matrix4& t)
{
    // Column-vector rotation matrix R: column j is axis j, R[i][j] = row j, component i.
    auto R = [&](int i, int j) { return t.at(j, i); };
    // The branches keep s well above 0. A half turn about x has diagonal 1, -1, -1 and trace -1,
    // where the first form would divide by 0; the second gets s = 4 and q = (0, 1, 0, 0).
    float trace = R(0, 0) + R(1, 1) + R(2, 2);
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {0.25f * s, (R(2, 1) - R(1, 2)) / s, (R(0, 2) - R(2, 0)) / s, (R(1, 0) - R(0, 1)) / s};
    } else if (R(0, 0) > R(1, 1) && R(0, 0) > R(2, 2)) {
        float s = std::sqrt(1.0f + R(0, 0) - R(1, 1) - R(2, 2)) * 2;
        q = {(R(2, 1) - R(1, 2)) / s, 0.25f * s, (R(0, 1) + R(1, 0)) / s, (R(0, 2) + R(2, 0)) / s};
    } else if (R(1, 1) > R(2, 2)) {
        float s = std::sqrt(1.0f + R(1, 1) - R(0, 0) - R(2, 2)) * 2;
        q = {(R(0, 2) - R(2, 0)) / s, (R(0, 1) + R(1, 0)) / s, 0.25f * s, (R(1, 2) + R(2, 1)) / s};
    } else {
        float s = std::sqrt(1.0f + R(2, 2) - R(0, 0) - R(1, 1)) * 2;
        q = {(R(1, 0) - R(0, 1)) / s, (R(0, 2) + R(2, 0)) / s, (R(1, 2) + R(2, 1)) / s, 0.25f * s};
    }
    return normalised(q);
}

void setRotationRows(Matrix4& t, Quat q)
{
    q = normalised(q);
    t.setRow(0, rotate(q, {1, 0, 0}));
    t.setRow(1, rotate(q, {0, 1, 0}));
    t.setRow(2, rotate(q, {0, 0, 1}));
}

Vec3 rotationVector(Quat q)
{
    q = normalised(q);
    // q and -q are the same turn; w at or above 0 picks the angle of at most pi.
    if (q.w < 0)
        q = {-q.w, -q.x, -q.y, -q.z};
    Vec3 axis{q.x, q.y, q.z};
    float s = length(axis);
    // For tiny turns the sine equals its angle, so doubling the vector part avoids dividing by s.
    if (s < 1e-9f)
        return axis * 2.0f;
    float angle = 2.0f * std::atan2(s, q.w);
    return axis * (angle / s);
}

} // namespace platform::physics
