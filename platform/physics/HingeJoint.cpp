#include "platform/physics/HingeJoint.h"

#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/KitMessages.h"

#include <cmath>
#include <string>

namespace platform::physics {

HingeJoint::HingeJoint(DynamicsWorld& world) : Constraint(world, Kind::Hinge) {}

void HingeJoint::setStops(float lower, float upper)
{
    if (!(lower <= upper)) {
        reportMessage(MessageLevel::Warning, "refused hinge stops " + std::to_string(lower) + " above " +
                                                 std::to_string(upper));
        return;
    }
    m_lower = lower;
    m_upper = upper;
    call(Op::HingeStops, {lower, upper});
}

void HingeJoint::setBoundsOn(bool on)
{
    m_boundsOn = on;
    call(Op::HingeBounds, {double(on)});
}

void HingeJoint::setLimitActive(bool active)
{
    m_limitActive = active;
    call(Op::HingeLimitActive, {double(active)});
}

void HingeJoint::setStiffness(float k)
{
    m_stiffness = k;
    call(Op::HingeStiffness, {k});
}

void HingeJoint::setDamping(float c)
{
    m_damping = c;
    call(Op::HingeDamping, {c});
}

void HingeJoint::setRestitution(float r)
{
    m_restitution = r;
    call(Op::HingeRestitution, {r});
}

void HingeJoint::setLimitPosition(float angle)
{
    if (!std::isfinite(angle)) {
        reportMessage(MessageLevel::Warning, "refused hinge limit position: not a number");
        return;
    }
    m_position = angle;
    call(Op::HingeLimitPosition, {angle});
}

float HingeJoint::angle() const
{
    return float(world().backend().measure(Measure::HingeAngle, *this, m_position));
}

float HingeJoint::angleRate() const { return float(world().backend().measure(Measure::HingeAngleRate, *this, 0)); }

void HingeJoint::resetMeasuredState()
{
    m_position = 0;
    call(Op::HingeResetMeasured, {});
}

void HingeJoint::setMotor(float velocity, float maxForce)
{
    if (!std::isfinite(velocity) || std::isnan(maxForce)) {
        reportMessage(MessageLevel::Warning, "refused hinge motor: not a number");
        return;
    }
    m_motorVelocity = velocity;
    m_motorMaxForce = maxForce;
    call(Op::HingeMotor, {velocity, maxForce});
}

} // namespace platform::physics
