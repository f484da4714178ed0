#include "platform/physics/TwistSwingJoint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::physics {

TwistSwingJoint::TwistSwingJoint(DynamicsWorld& world) : Constraint(world, Kind::TwistSwing)
{
    // Every limit angle starts at a quarter turn.
    for (float& c : m_limitCosines)
        c = std::cos(std::numbers::pi_v<float> / 8);
}

void TwistSwingJoint::setFixedMask(std::uint32_t mask)
{
    m_fixedMask = mask;
    call(Op::TsFixedMask, {double(mask)});
}

void TwistSwingJoint::setHardLimitMask(std::uint32_t mask)
{
    m_hardMask = mask;
    call(Op::TsHardLimitMask, {double(mask)});
}

void TwistSwingJoint::setSoftLimitMask(std::uint32_t mask)
{
    m_softMask = mask;
    call(Op::TsSoftLimitMask, {double(mask)});
}

void TwistSwingJoint::setHardRadius(float r)
{
    m_hardRadius = r;
    call(Op::TsHardRadius, {r});
}

void TwistSwingJoint::setSoftRadius(float r)
{
    m_softRadius = r;
    call(Op::TsSoftRadius, {r});
}

void TwistSwingJoint::setLimitAngle(LimitAngle which, float angle)
{
    float c = std::cos(angle / 2);
    m_limitCosines[int(which)] = c;
    call(Op::TsLimitAngle, {double(int(which)), c});
}

float TwistSwingJoint::limitAngle(LimitAngle which) const
{
    return 2 * std::acos(std::clamp(m_limitCosines[int(which)], -1.0f, 1.0f));
}

void TwistSwingJoint::setSoftStiffness(LimitAxis axis, float v)
{
    m_softStiffness[int(axis)] = v;
    call(Op::TsSoftStiffness, {double(int(axis)), v});
}

void TwistSwingJoint::setSoftDamping(LimitAxis axis, float v)
{
    m_softDamping[int(axis)] = v;
    call(Op::TsSoftDamping, {double(int(axis)), v});
}

void TwistSwingJoint::setLinearDriveMode(int mode)
{
    m_linearMode = mode;
    call(Op::TsLinearDriveMode, {double(mode)});
}

void TwistSwingJoint::setAngularDriveMode(int mode)
{
    m_angularMode = mode;
    call(Op::TsAngularDriveMode, {double(mode)});
}

void TwistSwingJoint::setDriveStiffness(DriveAxis axis, float v)
{
    m_driveStiffness[int(axis)] = v;
    call(Op::TsDriveStiffness, {double(int(axis)), v});
}

void TwistSwingJoint::setDriveDamping(DriveAxis axis, float v)
{
    m_driveDamping[int(axis)] = v;
    call(Op::TsDriveDamping, {double(int(axis)), v});
}

void TwistSwingJoint::setDriveForceLimit(DriveAxis axis, float v)
{
    m_driveForceLimit[int(axis)] = v;
    call(Op::TsDriveForceLimit, {double(int(axis)), v});
}

void TwistSwingJoint::setDesiredPosition(Vec3 p)
{
    m_desiredPosition = p;
    call(Op::TsDesiredPosition, {p.x, p.y, p.z});
}

void TwistSwingJoint::setDesiredVelocity(Vec3 v)
{
    m_desiredVelocity = v;
    call(Op::TsDesiredVelocity, {v.x, v.y, v.z});
}

void TwistSwingJoint::setDesiredOrientation(Quat q)
{
    m_desiredOrientation = q;
    call(Op::TsDesiredOrientation, {q.w, q.x, q.y, q.z});
}

void TwistSwingJoint::setDesiredAngularVelocity(Vec3 v)
{
    m_desiredAngularVelocity = v;
    call(Op::TsDesiredAngularVelocity, {v.x, v.y, v.z});
}

} // namespace platform::physics
