#pragma once

#include "base/math/Matrix4.h"
#include "platform/physics/KitMath.h"

// The kit takes placements: a rotation with a position. Stored transforms
// may carry a scale, so each axis row is brought to unit length on the way.
platform::physics::Matrix4 toKitPlacement(const QX::Matrix4& transform);
QX::Matrix4 fromKitTransform(const platform::physics::Matrix4& transform);
