/*
 * Places an orbiting eye by turning its offset through pitch and then yaw, and names the reason
 * when an orbit gives no view, running the same turn to judge the resulting eye.
 */
#include "base/math/OrbitEye.h"

#include <cmath>

namespace QX {

namespace {

bool isFiniteVector(const Vector3& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The length in double: a float's square overflows long before the vector.
double wideLength(const Vector3& v)
{
    const double x = v[0], y = v[1], z = v[2];
    return std::sqrt(x * x + y * y + z * z);
}

} // namespace

Vector3 orbitEyeOffset(Vector3 offset, const Vector3& up, float pitch, float yaw)
{
    // Taken from the unturned offset, so pitch must come before yaw.
    Vector3 axis = offset.cross(up);
    // A turn about a zero axis is no turn.
    if (axis.calcNorm() != 0.0f)
        offset.rotateAroundAxis(axis.normalize(), pitch);
    offset.rotateAroundAxis(up, yaw);
    return offset;
}

std::string_view orbitViewProblem(const Vector3& offset, Vector3 up, float pitch, float yaw)
{
    if (!isFiniteVector(up) || wideLength(up) == 0.0)
        return kUpOfNoLength;
    if (!isFiniteVector(offset))
        return kEyeBeyondAFloat;
    if (wideLength(offset) == 0.0)
        return kEyeAtThePointLookedAt;
    // orbitEyeOffset and the sine test below both need a unit up.
    up.normalize();
    const Vector3 eye = orbitEyeOffset(offset, up, pitch, yaw);
    if (!isFiniteVector(eye))
        return kEyeBeyondAFloat;
    const double length = wideLength(eye);
    if (length == 0.0)
        return kEyeAtThePointLookedAt;
    // Between unit vectors the cross product's length is the sine of their angle, about 0.17 at 10
    // degrees.
    const Vector3 side = eye * static_cast<float>(1.0 / length);
    if (wideLength(side.cross(up)) < kLeastSineToUp)
        return kLooksAlongUp;
    return {};
}

} // namespace QX
