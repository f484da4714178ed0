/*
 * Defines the messages by which a twist-and-swing joint tells its backend which setting changed
 * and to what. Several carry the same kind of field, so it is the type held by the variant, not
 * its contents, that identifies the setting. Each one holds its value directly and can be read
 * without going back to the joint.
 */
#pragma once

#include "platform/physics/KitMath.h"
#include "platform/physics/TwistSwingJoint.h"

#include <cstdint>
#include <variant>

namespace platform::physics {

// What the façade hands its backend about a twist-and-swing joint, after
// keeping the values given.
namespace twistswingop {
// The complete new mask, not a change to the old one: a bit left out is no longer fixed.
struct FixedMask {
    std::uint32_t mask;
};
struct HardLimitMask {
    std::uint32_t mask;
};
struct SoftLimitMask {
    std::uint32_t mask;
};
struct HardRadius {
    float radius;
};
struct SoftRadius {
    float radius;
};
// Carries the cosine the joint keeps, not the angle: a quarter turn arrives as about 0.924.
struct LimitAngle {
    TwistSwingJoint::LimitAngle which;
    float halfAngleCosine;
};
struct SoftStiffness {
    TwistSwingJoint::LimitAxis axis;
    float stiffness;
};
struct SoftDamping {
    TwistSwingJoint::LimitAxis axis;
    float damping;
};
struct LinearDriveMode {
    int mode;
};
struct AngularDriveMode {
    int mode;
};
// Uses DriveAxis, where 0 is Linear; in the soft limit ops 0 is Radial.
struct DriveStiffness {
    TwistSwingJoint::DriveAxis axis;
    float stiffness;
};
struct DriveDamping {
    TwistSwingJoint::DriveAxis axis;
    float damping;
};
struct DriveForceLimit {
    TwistSwingJoint::DriveAxis axis;
    float limit;
};
struct DesiredPosition {
    Vec3 position;
};
struct DesiredVelocity {
    Vec3 velocity;
};
struct DesiredOrientation {
    Quat orientation;
};
struct DesiredAngularVelocity {
    Vec3 velocity;
};
} // namespace twistswingop

using TwistSwingOp =
    std::variant<twistswingop::FixedMask, twistswingop::HardLimitMask, twistswingop::SoftLimitMask,
                 twistswingop::HardRadius, twistswingop::SoftRadius, twistswingop::LimitAngle,
                 twistswingop::SoftStiffness, twistswingop::SoftDamping, twistswingop::LinearDriveMode,
                 twistswingop::AngularDriveMode, twistswingop::DriveStiffness, twistswingop::DriveDamping,
                 twistswingop::DriveForceLimit, twistswingop::DesiredPosition, twistswingop::DesiredVelocity,
                 twistswingop::DesiredOrientation, twistswingop::DesiredAngularVelocity>;

} // namespace platform::physics
