/*
 * Keeps a hinge's settings and hands each accepted change to the world's backend as a HingeOp. A
 * setter stores its value before applying it, because the ODE backend reads most settings back
 * through the getters rather than from the op. Angle and rate travel the other way, measured
 * afresh at each call.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/physics/Backend.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/KitMessages.h"

#include <cmath>
#include <optional>
#include <string>

namespace platform::physics {
namespace {

void apply(HingeJoint& hinge, const HingeOp& op) { hinge.world().backend().applyHinge(hinge, op); }

} // namespace

HingeJoint::HingeJoint(DynamicsWorld& world) : Constraint(world, Kind::Hinge) {}

void HingeJoint::setStops(float lower, float upper)
{
    // Negated so that a NaN stop, which fails every ordered comparison, is refused as well; equal
    // stops pass.
    if (!(lower <= upper)) {
        reportMessage(MessageLevel::Warning, "refused hinge stops " + std::to_string(lower) + " above " +
                                                 std::to_string(upper));
        return;
    }
    m_lower = lower;
    m_upper = upper;
    apply(*this, hingeop::Stops{lower, upper});
}

void HingeJoint::setBoundsOn(bool on)
{
    m_boundsOn = on;
    apply(*this, hingeop::Bounds{on});
}

void HingeJoint::setLimitActive(bool active)
{
    m_limitActive = active;
    apply(*this, hingeop::LimitActive{active});
}

void HingeJoint::setStiffness(float k)
{
    // The ODE backend mixes this with damping and step length: 100 with damping 1 and a 0.01 step
    // makes erp and cfm both 0.5.
    m_stiffness = k;
    apply(*this, hingeop::Stiffness{k});
}

void HingeJoint::setDamping(float c)
{
    m_damping = c;
    apply(*this, hingeop::Damping{c});
}

void HingeJoint::setRestitution(float r)
{
    m_restitution = r;
    apply(*this, hingeop::Restitution{r});
}

void HingeJoint::setLimitPosition(float angle)
{
    if (!std::isfinite(angle)) {
        reportMessage(MessageLevel::Warning, "refused hinge limit position: not a number");
        return;
    }
    m_position = angle;
    apply(*this, hingeop::LimitPosition{angle});
}

float HingeJoint::angle() const
{
    std::optional<HingeMotion> measured = world().backend().measureHinge(*this);
    return measured ? float(measured->angle) : m_position;
}

float HingeJoint::angleRate() const
{
    std::optional<HingeMotion> measured = world().backend().measureHinge(*this);
    return measured ? float(measured->rate) : 0.0f;
}

void HingeJoint::resetMeasuredState()
{
    // Keeps the fallback of angle() in line with the backend's new zero.
    m_position = 0;
    apply(*this, hingeop::ResetMeasured{});
}

void HingeJoint::setMotor(float velocity, float maxForce)
{
    // An infinite force passes, as the ODE backend turns the largest float and above into
    // dInfinity.
    if (!std::isfinite(velocity) || std::isnan(maxForce)) {
        reportMessage(MessageLevel::Warning, "refused hinge motor: not a number");
        return;
    }
    m_motorVelocity = velocity;
    m_motorMaxForce = maxForce;
    apply(*this, hingeop::Motor{velocity, maxForce});
}

} // namespace platform::physics
