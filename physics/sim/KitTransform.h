#pragma once

#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "platform/physics/KitMath.h"

// The kit takes placements: a rotation with a position. Stored transforms
// may carry a scale, so each axis row is brought to unit length on the way.
platform::physics::Matrix4 toKitPlacement(const QX::Matrix4& transform);
QX::Matrix4 fromKitTransform(const platform::physics::Matrix4& transform);

namespace platform::physics {
struct ConstraintFrame;
}

platform::physics::Vec3 toKitVector(const QX::Vector3& v);
QX::Vector3 fromKitVector(platform::physics::Vec3 v);
// A rotation the kit accepts from a stored frame, which may carry a scale or
// a mirror: row 0 keeps its direction, row 1 stays in the plane of rows 0
// and 1, row 2 is rebuilt right-handed.
QX::Matrix4 toProperRotation(const QX::Matrix4& transform);
// A constraint frame from a transform's rows: origin row 3, primary axis
// row 0, orthogonal axis row 1, made unit and at right angles.
platform::physics::ConstraintFrame toKitFrame(const QX::Matrix4& transform);
platform::physics::Quat toKitRotation(const QX::Matrix4& transform);
// The rotation block of the quaternion, translation zero.
QX::Matrix4 fromKitRotation(platform::physics::Quat rotation);
// The inverse of a transform whose rotation block may carry a scale or a
// mirror (a rigid inverse would drop them); the rigid inverse when the block
// cannot be inverted.
QX::Matrix4 affineInverse(const QX::Matrix4& transform);
