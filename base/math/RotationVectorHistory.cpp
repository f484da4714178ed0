#include "base/math/RotationVectorHistory.h"

#include "base/math/NearlyEqual.h"

namespace QX {

Vector3 unwrapRotationVector(const Vector3& r, RotationVectorHistory& history)
{
    const float length = r.calcNorm();
    Vector3 axis;
    if (length >= 1e-6f) {
        axis = r * (1.0f / length);
    } else {
        // No axis of its own: continue the way the last two axes went.
        const Vector3& p0 = history.axisBeforeLast;
        const Vector3& p1 = history.lastAxis;
        axis = p1.dot(p0) >= 0.0f ? p1 * 2.0f - p0 : p0 + p1 * 2.0f;
        axis.normalize();
    }

    const Vector3 turn = axis * kTwoPi;
    const float d = (history.lastRaw - r).calcNorm();
    const float dPlus = (history.lastRaw - (r + turn)).calcNorm();
    const float dMinus = (history.lastRaw - (r - turn)).calcNorm();
    int delta = -1;
    if (d < dPlus && d < dMinus)
        delta = 0;
    else if (d > dPlus && dPlus < dMinus)
        delta = 1;

    // The count moves the same way whatever its sign, so the result stays
    // continuous also while it is negative.
    history.revolutions += delta;
    history.axisBeforeLast = history.lastAxis;
    history.lastAxis = axis;
    history.lastRaw = r;
    const double angle = kTwoPiDouble * history.revolutions + length;
    return {static_cast<float>(angle * axis[0]), static_cast<float>(angle * axis[1]),
            static_cast<float>(angle * axis[2])};
}

} // namespace QX
