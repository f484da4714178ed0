/*
 * Keeps the settings of a joint that holds two bodies in a wanted relative pose, and passes each
 * accepted change to the world's backend as one RproOp. The position and orientation setters check
 * first, so a refused value changes neither the kept copy nor the backend. The world-space readers
 * combine the kept attachments with the bodies' current transforms.
 */
#include "platform/physics/RproJoint.h"

#include "platform/physics/Backend.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/KitMessages.h"
#include "platform/physics/RigidBody.h"

#include <cmath>

namespace platform::physics {
namespace {

// A length from about 0.999 to 1.001 passes: 1.0005 does, 1.002 does not. Components so large that
// their squares overflow are refused as well.
bool unitQuat(Quat q)
{
    float n = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    return std::isfinite(n) && std::fabs(std::sqrt(n) - 1.0f) <= 0.001f;
}

void apply(RproJoint& rpro, const RproOp& op) { rpro.world().backend().applyRpro(rpro, op); }

} // namespace

RproJoint::RproJoint(DynamicsWorld& world) : Constraint(world, Kind::Rpro) {}

void RproJoint::setAttachmentPosition(int end, Vec3 p)
{
    if (!isFinite(p)) {
        reportMessage(MessageLevel::Warning, "refused attachment position: not a number");
        return;
    }
    // Masking with 1 keeps the index inside the two-element arrays.
    m_positions[end & 1] = p;
    apply(*this, rproop::AttachmentPosition{end & 1, p});
}

void RproJoint::setAttachmentOrientation(int end, Quat q)
{
    if (!unitQuat(q)) {
        reportMessage(MessageLevel::Warning, "refused attachment orientation: not a unit quaternion");
        return;
    }
    m_orientations[end & 1] = q;
    apply(*this, rproop::AttachmentOrientation{end & 1, q});
}

void RproJoint::setRelativeOrientation(Quat q)
{
    if (!unitQuat(q)) {
        reportMessage(MessageLevel::Warning, "refused relative orientation: not a unit quaternion");
        return;
    }
    m_relative = q;
    apply(*this, rproop::RelativeOrientation{q});
}

void RproJoint::setLinearStrength(Vec3 s)
{
    m_linearStrength = s;
    apply(*this, rproop::LinearStrength{s});
}

void RproJoint::setAngularStrength(Vec3 s)
{
    m_angularStrength = s;
    apply(*this, rproop::AngularStrength{s});
}

Vec3 RproJoint::attachmentWorldPosition(int end) const
{
    const RigidBody* b = body(end);
    Vec3 p = m_positions[end & 1];
    return b ? transformPoint(p, b->transform()) : p;
}

Quat RproJoint::attachmentWorldOrientation(int end) const
{
    const RigidBody* b = body(end);
    Quat q = m_orientations[end & 1];
    // The product can drift slightly from unit length, so it is normalised; without a body the
    // kept value is already in world terms.
    return b ? normalised(quatFromRows(b->transform()) * q) : q;
}

} // namespace platform::physics
