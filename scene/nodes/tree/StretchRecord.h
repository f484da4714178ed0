#pragma once

#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

// How a joint's bone changes when the joint tool drags the joint: the world
// offset by which the joint slides along its old bone, the length factor of
// the bone, and the turn (axis in world coordinates, angle in radians) that
// carries the old bone direction onto the new one. Made for one stretch and
// used at once; a factor of 0 means there was no bone to stretch.
struct StretchRecord {
    QX::Vector4 offset{0.0f, 0.0f, 0.0f, 0.0f};
    float factor = 0.0f;
    float angle = 0.0f;
    QX::Vector3 axis{1.0f, 0.0f, 0.0f};
};
