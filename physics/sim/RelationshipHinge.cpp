/*
 * Runs a one-degree joint on a kit hinge whose angle has the opposite sign to the joint's own.
 * Velocities, angles and stops are therefore negated on the way in and out, and the lower and
 * upper stops change places. createConstraint binds the bodies, places both frames and sets the
 * limits; afterwards the drive methods pass the degree record to the hinge's motor. Without a
 * hinge, the drive, query and switching methods do nothing or answer zero or false.
 */
#include "physics/sim/RelationshipHinge.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/util/StringUtils.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/HingeConstraint.h"
#include "physics/joints/JointLimit.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/KitTransform.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace kit = platform::physics;

namespace {

constexpr unsigned kAngle = 0;

} // namespace

RelationshipHinge::RelationshipHinge() : Relationship(kNumDofs) {}

// Passes on only the base part. Sharing the source's hinge would make both destructors destroy the
// same constraint.
RelationshipHinge::RelationshipHinge(const RelationshipHinge& other) : Relationship(other) {}

RelationshipHinge::~RelationshipHinge()
{
    destroyConstraint();
}

void RelationshipHinge::applyDrive()
{
    if (!m_hinge)
        return;
    const DofRecord record = getDofRecord(kAngle);
    // The sign flips here: a desired velocity of 2 becomes a motor speed of -2.
    m_hinge->setMotor(static_cast<float>(-record.desiredVelocity), static_cast<float>(record.maxForce));
}

// Zero force as well as zero speed takes the motor's effect away. The degree record is untouched,
// so the next applyDrive brings the drive back.
void RelationshipHinge::releaseDrive()
{
    if (m_hinge)
        m_hinge->setMotor(0.0f, 0.0f);
}

// Zero speed with a holding force makes the motor resist movement, unlike releaseDrive; the record
// is not changed here either.
void RelationshipHinge::holdPose()
{
    if (m_hinge)
        m_hinge->setMotor(0.0f, kHoldForce);
}

void RelationshipHinge::enable()
{
    if (!m_hinge || m_hinge->isEnabled())
        return;
    // The parent may have been switched on or off while the hinge was disabled, so the binding is
    // brought up to date first. A hinge already enabled returns above and keeps its binding.
    refreshBodies();
    m_hinge->enable();
}

void RelationshipHinge::disable()
{
    if (m_hinge && m_hinge->isEnabled())
        m_hinge->disable();
}

bool RelationshipHinge::isEnabled()
{
    return m_hinge && m_hinge->isEnabled();
}

// Binds the hinge to the world while the parent body is disabled, and back to the parent once it
// is enabled again. m_parentBody keeps the parent meanwhile. Needs an existing hinge, which enable
// has checked.
void RelationshipHinge::refreshBodies()
{
    // A parent that is the world is always bound to it.
    if (!m_parentBody)
        return;
    const int parentEnabled = m_parentBody->isEnabled() ? 1 : 0;
    if (parentEnabled == m_parentBodyEnabled)
        return;
    kit::RigidBody* first = m_hinge->body(kFirstBody);
    QX::Matrix4 world;
    // The world frame is read before the bodies change, so that placeFrames can put the joint back
    // at the same place under the new binding.
    computeWorldTransform(world);
    m_parentBodyEnabled = parentEnabled;
    m_hinge->setBodies(first, parentEnabled ? m_parentBody : nullptr);
    placeFrames(world);
}

float RelationshipHinge::getActual(unsigned degree)
{
    if (degree != kAngle || !m_hinge)
        return 0.0f;
    return -m_hinge->angle();
}

void RelationshipHinge::getTorque(QX::Vector3& torque)
{
    if (m_hinge)
        torque = fromKitVector(m_hinge->lastTorque());
}

void RelationshipHinge::getForce(QX::Vector3& force)
{
    if (m_hinge)
        force = fromKitVector(m_hinge->lastForce());
}

// The lower bound is tested first, so it wins for a value below it even if the bounds are
// reversed. With bounds 0 and 1, 1.5 becomes 1.
void RelationshipHinge::clamp(float& value, float lower, float upper)
{
    if (lower > value)
        value = lower;
    else if (upper < value)
        value = upper;
}

// Negating swaps the ends: kit stops of -1.2 and 0.5 read as a lower limit of -0.5 and an upper
// limit of 1.2.
float RelationshipHinge::getUpperLimit(unsigned)
{
    return m_hinge ? -m_hinge->lowerStop() : 0.0f;
}

float RelationshipHinge::getLowerLimit(unsigned)
{
    return m_hinge ? -m_hinge->upperStop() : 0.0f;
}

void RelationshipHinge::placeFrames(const QX::Matrix4& world)
{
    const kit::ConstraintFrame frame = toKitFrame(world);
    m_hinge->setFrame(kFirstBody, frame);
    m_hinge->setFrame(kSecondBody, frame);
}

// Moves the first body's frame only, the one computeWorldTransform reads; the second body's frame,
// which getAnchorPosition reads, stays. placeFrames sets both.
void RelationshipHinge::setTransform(const QX::Matrix4& world)
{
    if (m_hinge)
        m_hinge->setFrame(kFirstBody, toKitFrame(world));
}

void RelationshipHinge::computeWorldTransform(QX::Matrix4& out)
{
    if (!m_hinge)
        return;
    const kit::ConstraintFrame frame = m_hinge->frame(kFirstBody);
    kit::Matrix4 rows;
    rows.setRow(0, frame.primary);
    rows.setRow(1, frame.orthogonal);
    // The kit frame stores two axes, so the third is their cross product: (1, 0, 0) and (0, 1, 0)
    // give (0, 0, 1).
    rows.setRow(2, kit::normalised(kit::cross(frame.primary, frame.orthogonal)));
    rows.setRow(3, frame.origin);
    out = fromKitTransform(rows);
    out.orthonormalizeIfNeeded(kOrthonormalTolerance);
}

void RelationshipHinge::createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position)
{
    // This throws when there is no kit world, before any member has changed.
    kit::DynamicsWorld& world = kitWorldFor(*storedJoint);
    // The parent is first bound as if enabled; refreshBodies corrects this at the next enable if
    // it is not.
    m_parentBodyEnabled = 1;
    m_parentBody = kitBodyOf(storedJoint->getMetaBody0());
    kit::RigidBody* child = kitBodyOf(storedJoint->getMetaBody1());
    m_hinge = world.createHinge();
    m_hinge->setBodies(child, m_parentBody);
    placeFrames(storedJoint->getWorldTM(position));
    applyLimits(storedJoint);
    m_hinge->setSortKey(takeConstraintKey());
}

void RelationshipHinge::destroyConstraint()
{
    if (!m_hinge)
        return;
    disable();
    m_hinge->world().destroyConstraint(m_hinge);
    // Cleared so that the destructor's call does nothing after an explicit one.
    m_hinge = nullptr;
}

void RelationshipHinge::applyLimits(QXData::RelationshipData* storedJoint)
{
    if (!m_hinge)
        return;
    m_hinge->setLimitPosition(storedJoint->getCurrentDofValue(kAngle));
    // Bounds go back on only if some side has a limit set, so a joint without stored limits turns
    // without stops.
    m_hinge->setBoundsOn(false);
    QXData::Constraint* frame = storedJoint->getPrimaryFrame();
    if (frame && frame->isDegreeEnabled(kAngle)) {
        // Both stops are worked out before they are handed over together,
        // so that no intermediate pair is refused for being out of order.
        float lowerStop = m_hinge->lowerStop();
        float upperStop = m_hinge->upperStop();
        bool anySet = false;
        for (int side : {QXData::HingeConstraint::LowerSide, QXData::HingeConstraint::UpperSide}) {
            // The stored lower side sets the kit's upper stop: limits of -0.5 and 1.2 become stops
            // of -1.2 and 0.5.
            const QXData::JointLimit limit = frame->getJointLimit(kAngle, side);
            if (!limit.isSet())
                continue;
            (side == QXData::HingeConstraint::LowerSide ? upperStop : lowerStop) = -limit.getValue();
            // The hinge takes one restitution, stiffness and damping for both stops, so when both
            // sides are set the upper side, handled last, decides.
            m_hinge->setRestitution(std::clamp(limit.getRestitution(), 0.0f, 1.0f));
            m_hinge->setStiffness(std::fabs(limit.getStiffness()));
            m_hinge->setDamping(std::fabs(limit.getDamping()));
            anySet = true;
        }
        if (anySet) {
            m_hinge->setStops(lowerStop, upperStop);
            m_hinge->setBoundsOn(true);
        }
    }
    m_hinge->setLimitActive(true);
}

// Rebinds the existing hinge instead of making a new one. The records are cleared before
// applyDrive, so the motor ends with zero speed and zero force.
void RelationshipHinge::resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position)
{
    if (!m_hinge)
        return;
    m_parentBodyEnabled = 1;
    m_parentBody = kitBodyOf(storedJoint->getMetaBody0());
    m_hinge->setBodies(kitBodyOf(storedJoint->getMetaBody1()), m_parentBody);
    placeFrames(storedJoint->getWorldTM(position));
    clearDofRecords();
    m_hinge->resetMeasuredState();
    applyLimits(storedJoint);
    applyDrive();
}

// Reports a violation without correcting it: an angle of 1.3 against an upper limit of 1.2 prints
// an excess of about 0.1. Without a hinge the angle and both limits are 0, so the check passes.
bool RelationshipHinge::checkLimits()
{
    const float actual = getActual(kAngle);
    const float upper = getUpperLimit(kAngle);
    const float lower = getLowerLimit(kAngle);
    if (lower <= actual && actual <= upper)
        return true;
    const float excess = actual < lower ? lower - actual : actual - upper;
    printConsoleText("hinge error: " + floatToString(excess) + "\t");
    return false;
}

void RelationshipHinge::getAnchorPosition(QX::Vector3& out)
{
    if (m_hinge)
        out = fromKitVector(m_hinge->frame(kSecondBody).origin);
}
