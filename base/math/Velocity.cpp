/*
 * Derives velocities from two poses dt apart: the angular part from the axis and angle of the
 * rotation between them, the linear part from the difference of their translation rows.
 */
#include "base/math/Velocity.h"

#include "base/math/Quat.h"

#include <cmath>

namespace QX {

Vector3 angularVelocity(const Matrix3& r1, const Matrix3& r2, float dt)
{
    Matrix3 m = r2;
    m.multiplyTransposed(r1);
    m.orthonormalize();
    Vector3 omega;
    // Near the identity omega stays zero, since the division by the sine below would blow up.
    if (!m.isIdentity(1e-4f)) {
        const Vector4 q = Quat::fromMatrix(m);
        const float halfAngle = static_cast<float>(std::acos(double(q[0])));
        const float theta = 2.0f * halfAngle;
        if (!(std::fabs(theta) < 1e-4f)) {
            const float sine = static_cast<float>(std::sin(theta / 2.0f));
            const float f = static_cast<float>(1.0 / sine);
            Vector3 u(q[1] * f, q[2] * f, q[3] * f);
            if (!u.isUnitLength(0.01f))
                u.normalize();
            omega = u * theta;
        }
    }
    // The relative rotation was measured in r1's own axes, so its vector is carried through r1
    // into the outer frame.
    omega = omega.transform(r1);
    const float inverseDt = static_cast<float>(1.0 / dt);
    return omega * inverseDt;
}

void transformVelocities(Vector3& linear, Vector3& angular, const Matrix4& m1, const Matrix4& m2, float dt)
{
    angular = angularVelocity(m1.getRotation(), m2.getRotation(), dt);
    Vector4 p1, p2;
    m1.getRow(p1, 3);
    m2.getRow(p2, 3);
    const float inverseDt = static_cast<float>(1.0 / dt);
    linear.set((p2[0] - p1[0]) * inverseDt, (p2[1] - p1[1]) * inverseDt, (p2[2] - p1[2]) * inverseDt);
}

} // namespace QX
