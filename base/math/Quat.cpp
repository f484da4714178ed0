#include "base/math/Quat.h"

#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/RotationVectorHistory.h"

#include <cmath>

namespace QX::Quat {

namespace {

// A rotation matrix made from a quaternion is accepted within this of
// orthonormal; beyond it it is orthonormalised.
constexpr float kQuatOrthonormalTolerance = 1e-5f;
// Squared norms this close to 1 give matrices well inside that tolerance.
constexpr double kQuatSquaredNormPassingCheck = 1e-6;

} // namespace

void normalize(Vector4& q)
{
    const double length = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2]
                                    + double(q[3]) * q[3]);
    if (length == 0.0)
        return;
    for (int i = 0; i < 4; ++i)
        q[i] = static_cast<float>(q[i] / length);
}

Vector4 slerp(const Vector4& q1, const Vector4& q2In, float t)
{
    Vector4 q2 = q2In;
    double d = double(q1[0]) * q2[0] + double(q1[1]) * q2[1] + double(q1[2]) * q2[2] + double(q1[3]) * q2[3];
    if (d < 0.0) {
        q2 = Vector4::scale(q2, -1.0f);
        d = -d;
    }
    double w1 = 1.0 - t, w2 = t;
    if (1.0 - d > 0.0001) {
        const double theta = std::acos(d);
        const double s = std::sin(theta);
        w1 = std::sin((1.0 - t) * theta) / s;
        w2 = std::sin(t * theta) / s;
    }
    return Vector4::add(Vector4::scale(q1, static_cast<float>(w1)), Vector4::scale(q2, static_cast<float>(w2)));
}

void toAxisAngle(const Vector4& qIn, Vector3& axis, float& angle)
{
    Vector4 q = qIn;
    // A scalar part past +-1 (rounding of an unnormalised quaternion) has no
    // arc cosine; the normalised copy has.
    if (std::fabs(q[0]) > 1.0f)
        normalize(q);
    const double w = q[0];
    angle = static_cast<float>(2.0 * std::acos(w));
    const double s = std::sqrt(1.0 - w * w);
    if (s < 1e-6)
        axis.set(1.0f, 0.0f, 0.0f);
    else
        axis.set(static_cast<float>(q[1] / s), static_cast<float>(q[2] / s), static_cast<float>(q[3] / s));
}

Vector4 interpolateUnwrapped(const Vector4& q1, const Vector4& q2, float t, RotationVectorHistory& history1,
                             RotationVectorHistory& history2)
{
    Vector3 axis1, axis2;
    float angle1 = 0.0f, angle2 = 0.0f;
    toAxisAngle(q1, axis1, angle1);
    toAxisAngle(q2, axis2, angle2);
    const Vector3 u1 = unwrapRotationVector(axis1 * angle1, history1);
    const Vector3 u2 = unwrapRotationVector(axis2 * angle2, history2);
    Vector3 r = u1 * (1.0f - t) + u2 * t;
    const float length = r.calcNorm();
    Vector4 result;
    result.setAxisAngle(r.normalize(), length);
    return result;
}

Vector4 fromTS(const Vector3& ts)
{
    const double a = ts[0], b = ts[1], c = ts[2];
    const double ft = 2.0 / (1.0 + a * a);
    const double fs = 2.0 / (1.0 + b * b + c * c);
    return {static_cast<float>((fs - 1.0) * (ft - 1.0)), static_cast<float>(ft * a * (fs - 1.0)),
            static_cast<float>(fs * (c * (ft - 1.0) + a * ft * b)),
            static_cast<float>(fs * (c * a * ft - (ft - 1.0) * b))};
}

Vector4 fromTSA(const Vector3& tsa)
{
    return fromTS(Vector3(static_cast<float>(std::tan(tsa[0] / 4.0)), static_cast<float>(std::tan(tsa[1] / 4.0)),
                          static_cast<float>(std::tan(tsa[2] / 4.0))));
}

Vector3 toTS(const Vector4& q)
{
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double p = w * w + x * x;
    if (p > 1e-6) {
        const double r = std::sqrt(p);
        const double f = 1.0 / (r * (r + 1.0));
        const double d = w > 0.0 ? w + r : w - r;
        return {static_cast<float>(x / d), static_cast<float>(f * (y * x - w * z)),
                static_cast<float>(f * (w * y + z * x))};
    }
    // A swing of half a turn: no twist can be told apart.
    const double g = 1.0 / std::sqrt(1.0 - p);
    return {0.0f, static_cast<float>(-g * z), static_cast<float>(g * y)};
}

Vector3 toTSA(const Vector4& q)
{
    const Vector3 ts = toTS(q);
    return {static_cast<float>(4.0 * std::atan(ts[0])), static_cast<float>(4.0 * std::atan(ts[1])),
            static_cast<float>(4.0 * std::atan(ts[2]))};
}

Matrix3 toMatrix(const Vector4& q)
{
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double ww = w * w, xx = x * x, yy = y * y, zz = z * z;
    Matrix3 m;
    const double rows[9] = {ww + xx - yy - zz,   2.0 * (x * y + w * z), 2.0 * (x * z - w * y),
                            2.0 * (x * y - w * z), ww - xx + yy - zz,   2.0 * (y * z + w * x),
                            2.0 * (x * z + w * y), 2.0 * (y * z - w * x), ww - xx - yy + zz};
    for (int i = 0; i < 9; ++i)
        m.m_elements[i] = static_cast<float>(rows[i]);
    // The matrix is the rotation scaled by the squared norm n, so each row's
    // length is n and each cross product of two rows n times the third: off
    // by at most |n - 1| beside float rounding (under 1e-6). A quaternion this
    // close to unit length therefore always passes the check below, which is
    // then skipped; a NaN norm still goes through it.
    const double squaredNorm = ww + xx + yy + zz;
    if (std::abs(squaredNorm - 1.0) <= kQuatSquaredNormPassingCheck)
        return m;
    if (!isOrthonormalRotation(m, kQuatOrthonormalTolerance))
        m.orthonormalize();
    return m;
}

Vector4 fromMatrix(const Matrix3& m)
{
    const auto at = [&m](int r, int c) { return double(m(r, c)); };
    const double trace = at(0, 0) + at(1, 1) + at(2, 2);
    double q[4];
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0);
        const double f = 0.5 / s;
        q[0] = s / 2.0;
        q[1] = (at(1, 2) - at(2, 1)) * f;
        q[2] = (at(2, 0) - at(0, 2)) * f;
        q[3] = (at(0, 1) - at(1, 0)) * f;
    } else {
        int i = 0;
        if (at(0, 0) < at(1, 1))
            i = 1;
        if (at(i, i) < at(2, 2))
            i = 2;
        const int j = (i + 1) % 3;
        const int k = (j + 1) % 3;
        const double s = std::sqrt(at(i, i) - at(j, j) - at(k, k) + 1.0);
        const double f = s == 0.0 ? 0.0 : 0.5 / s;
        q[1 + i] = s / 2.0;
        q[0] = (at(j, k) - at(k, j)) * f;
        q[1 + j] = (at(j, i) + at(i, j)) * f;
        q[1 + k] = (at(k, i) + at(i, k)) * f;
    }
    return {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]), static_cast<float>(q[3])};
}

Vector4 fromMatrix4(const Matrix4& m)
{
    return fromMatrix(m.getRotation());
}

void fromTransform(Vector4& out, const Matrix4& m)
{
    out = fromMatrix4(m);
}

bool fromVectorPair(const Vector3& u, const Vector3& w, Vector3& axis, float& angle)
{
    return u.axisAngleTo(w, axis, angle);
}

} // namespace QX::Quat
