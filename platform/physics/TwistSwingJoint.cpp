/*
 * Keeps the masks, limits and drive settings of a twist-and-swing joint and forwards them to the
 * world's backend. Each setter stores its value first and then sends one TwistSwingOp, so the
 * joint's own copy is current while the backend handles the op. Values pass through as given,
 * except limit angles, which are converted to half-angle cosines.
 */
#include "platform/physics/TwistSwingJoint.h"

#include "platform/physics/Backend.h"
#include "platform/physics/DynamicsWorld.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::physics {
namespace {

void apply(TwistSwingJoint& joint, const TwistSwingOp& op) { joint.world().backend().applyTwistSwing(joint, op); }

} // namespace

// The loop writes only the kept cosines, about 0.924 each, and sends no op for them.
TwistSwingJoint::TwistSwingJoint(DynamicsWorld& world) : Constraint(world, Kind::TwistSwing)
{
    // Every limit angle starts at a quarter turn.
    for (float& c : m_limitCosines)
        c = std::cos(std::numbers::pi_v<float> / 8);
}

void TwistSwingJoint::setFixedMask(std::uint32_t mask)
{
    m_fixedMask = mask;
    apply(*this, twistswingop::FixedMask{mask});
}

void TwistSwingJoint::setHardLimitMask(std::uint32_t mask)
{
    m_hardMask = mask;
    apply(*this, twistswingop::HardLimitMask{mask});
}

void TwistSwingJoint::setSoftLimitMask(std::uint32_t mask)
{
    m_softMask = mask;
    apply(*this, twistswingop::SoftLimitMask{mask});
}

void TwistSwingJoint::setHardRadius(float r)
{
    m_hardRadius = r;
    apply(*this, twistswingop::HardRadius{r});
}

void TwistSwingJoint::setSoftRadius(float r)
{
    m_softRadius = r;
    apply(*this, twistswingop::SoftRadius{r});
}

// An angle of 0.8 radians is kept and sent as cos(0.4), about 0.921. The cosine drops the sign, so
// -0.8 gives the same limit.
void TwistSwingJoint::setLimitAngle(LimitAngle which, float angle)
{
    float c = std::cos(angle / 2);
    m_limitCosines[int(which)] = c;
    apply(*this, twistswingop::LimitAngle{which, c});
}

// Undoes setLimitAngle, so the result lies between 0 and a full turn and may differ from the angle
// set by rounding. The clamp keeps acos inside its domain.
float TwistSwingJoint::limitAngle(LimitAngle which) const
{
    return 2 * std::acos(std::clamp(m_limitCosines[int(which)], -1.0f, 1.0f));
}

void TwistSwingJoint::setSoftStiffness(LimitAxis axis, float v)
{
    m_softStiffness[int(axis)] = v;
    apply(*this, twistswingop::SoftStiffness{axis, v});
}

void TwistSwingJoint::setSoftDamping(LimitAxis axis, float v)
{
    m_softDamping[int(axis)] = v;
    apply(*this, twistswingop::SoftDamping{axis, v});
}

// The mode replaces the earlier one as a whole; to drive towards both position and velocity, pass
// both bits together, which makes 3.
void TwistSwingJoint::setLinearDriveMode(int mode)
{
    m_linearMode = mode;
    apply(*this, twistswingop::LinearDriveMode{mode});
}

void TwistSwingJoint::setAngularDriveMode(int mode)
{
    m_angularMode = mode;
    apply(*this, twistswingop::AngularDriveMode{mode});
}

// The axis value is the array index: Linear 0, Twist 1, Swing 2.
void TwistSwingJoint::setDriveStiffness(DriveAxis axis, float v)
{
    m_driveStiffness[int(axis)] = v;
    apply(*this, twistswingop::DriveStiffness{axis, v});
}

void TwistSwingJoint::setDriveDamping(DriveAxis axis, float v)
{
    m_driveDamping[int(axis)] = v;
    apply(*this, twistswingop::DriveDamping{axis, v});
}

void TwistSwingJoint::setDriveForceLimit(DriveAxis axis, float v)
{
    m_driveForceLimit[int(axis)] = v;
    apply(*this, twistswingop::DriveForceLimit{axis, v});
}

void TwistSwingJoint::setDesiredPosition(Vec3 p)
{
    m_desiredPosition = p;
    apply(*this, twistswingop::DesiredPosition{p});
}

void TwistSwingJoint::setDesiredVelocity(Vec3 v)
{
    m_desiredVelocity = v;
    apply(*this, twistswingop::DesiredVelocity{v});
}

// The quaternion is neither checked nor normalised here, so the backend receives exactly what the
// caller gave.
void TwistSwingJoint::setDesiredOrientation(Quat q)
{
    m_desiredOrientation = q;
    apply(*this, twistswingop::DesiredOrientation{q});
}

void TwistSwingJoint::setDesiredAngularVelocity(Vec3 v)
{
    m_desiredAngularVelocity = v;
    apply(*this, twistswingop::DesiredAngularVelocity{v});
}

} // namespace platform::physics
