#pragma once

#include "base/math/Vector3.h"

#include <cstdint>

namespace QX {

// What unwrapping keeps per channel between calls; starts all zero.
struct RotationVectorHistory {
    Vector3 axisBeforeLast;
    Vector3 lastAxis;
    Vector3 lastRaw;
    std::int32_t revolutions = 0;
};

// A rotation vector (axis times angle, the angle within one turn) made
// continuous with the ones before it: whole turns are added along the axis
// whenever the raw vector wraps.
Vector3 unwrapRotationVector(const Vector3& r, RotationVectorHistory& history);

} // namespace QX
