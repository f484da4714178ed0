/*
 * Runs a relationship as an RPRO constraint between a child body, the first end, and a parent body
 * or the world, the second end. createConstraint makes the kit joint and resetFromStored places
 * its attachments; after that setTransform moves the target and the strengths set how hard the
 * joint pulls. While the parent body is disabled the world can stand in for it, a swap that enable
 * makes before it switches the joint on. The public operations test the joint pointer, so without
 * a constraint they have no effect on the kit.
 */
#include "physics/sim/MagnetJoint.h"

#include "base/math/Matrix3.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/KitTransform.h"
#include "physics/sim/PhysicsBody.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/RproJoint.h"

#include <array>

namespace kit = platform::physics;

namespace {

constexpr int kEnds = 2;
constexpr int kEulerOrder = 0;

QX::Vector3 translationOf(const QX::Matrix4& m)
{
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

} // namespace

MagnetJoint::MagnetJoint() : Relationship(kNumDofs) {}

MagnetJoint::MagnetJoint(const MagnetJoint& other) : Relationship(other) {}

MagnetJoint::~MagnetJoint()
{
    destroyConstraint();
}

void MagnetJoint::enable()
{
    // A joint that is already on returns here, so this call does not pick up a change in the
    // parent body's state for it.
    if (!m_joint || m_joint->isEnabled())
        return;
    refreshBodies();
    m_joint->enable();
}

void MagnetJoint::disable()
{
    if (m_joint && m_joint->isEnabled())
        m_joint->disable();
}

bool MagnetJoint::isEnabled()
{
    return m_joint && m_joint->isEnabled();
}

// Rebinds the second end when the parent body was switched on or off since the last binding,
// keeping both attachments where they are in the world. Needs a joint, which enable has checked.
void MagnetJoint::refreshBodies()
{
    if (!m_parentBody)
        return;
    const int parentEnabled = m_parentBody->isEnabled() ? 1 : 0;
    if (parentEnabled == m_parentBodyEnabled)
        return;
    // The world poses must be read before setBodies, because attachments are stored relative to
    // the bodies being exchanged.
    std::array<kit::Vec3, kEnds> positions;
    std::array<kit::Quat, kEnds> orientations;
    for (int end = 0; end < kEnds; ++end) {
        positions[end] = m_joint->attachmentWorldPosition(end);
        orientations[end] = m_joint->attachmentWorldOrientation(end);
    }
    m_parentBodyEnabled = parentEnabled;
    m_joint->setBodies(m_joint->body(kFirstBody), parentEnabled ? m_parentBody : nullptr);
    for (int end = 0; end < kEnds; ++end) {
        const kit::RigidBody* body = m_joint->body(end);
        // An end without a body is attached to the world, so its world pose is already the local
        // one.
        if (!body) {
            m_joint->setAttachmentPosition(end, positions[end]);
            m_joint->setAttachmentOrientation(end, orientations[end]);
            continue;
        }
        // The world pose is brought into the body's frame. For turns about one axis, a body at 30
        // degrees and an attachment at 50 leave 20; normalising removes rounding drift from the
        // product.
        m_joint->setAttachmentPosition(end, kit::pointInFrame(positions[end], body->transform()));
        m_joint->setAttachmentOrientation(
            end, kit::normalised(kit::conjugate(kit::quatFromRows(body->transform())) * orientations[end]));
    }
}

QX::Matrix3 MagnetJoint::anchorWorldRows(int end) const
{
    const QX::Matrix4 rows = fromKitRotation(m_joint->attachmentWorldOrientation(end));
    const QX::Vector3 primary(rows(0, 0), rows(0, 1), rows(0, 2));
    const QX::Vector3 orthogonal(rows(1, 0), rows(1, 1), rows(1, 2));
    // The third row is rebuilt from the other two, which keeps the rows right-handed.
    QX::Vector3 third = primary.cross(orthogonal);
    third.normalize();
    return QX::Matrix3(primary, orthogonal, third);
}

float MagnetJoint::getActual(unsigned degree)
{
    // Only the rotations 0 to 2 are measured; a translational degree reads 0.0.
    if (degree >= kFirstTranslation || !m_joint)
        return 0.0f;
    QX::Matrix3 relative = anchorWorldRows(kFirstBody);
    // The transpose of a rotation is its inverse, so what is left is the turn between the two
    // ends, and the angles are zero when they agree.
    relative.multiplyTransposed(anchorWorldRows(kSecondBody));
    return relative.toEulers(kEulerOrder)[static_cast<int>(degree)];
}

void MagnetJoint::setLinearMaxForces(const QX::Vector3& forces)
{
    if (m_joint)
        m_joint->setLinearStrength(toKitVector(forces));
}

void MagnetJoint::setAngularMaxForces(const QX::Vector3& forces)
{
    if (m_joint)
        m_joint->setAngularStrength(toKitVector(forces));
}

// Only the position is used; the second attachment keeps its orientation. The position is passed
// on unconverted, which means world space when that end has no body.
void MagnetJoint::setTransform(const QX::Matrix4& world)
{
    if (m_joint)
        m_joint->setAttachmentPosition(kSecondBody, toKitVector(translationOf(world)));
}

void MagnetJoint::computeWorldTransform(QX::Matrix4& out)
{
    if (!m_joint)
        return;
    QX::Matrix4 world;
    world.setRotation(anchorWorldRows(kFirstBody));
    const kit::Vec3 anchor = m_joint->attachmentWorldPosition(kFirstBody);
    world(3, 0) = anchor.x;
    world(3, 1) = anchor.y;
    world(3, 2) = anchor.z;
    world.orthonormalizeIfNeeded(kOrthonormalTolerance);
    // The first attachment sits at the target frame within the child body, so removing that frame
    // gives the body's own transform. With an offset of (0, 2, 0) and an unturned body at (5, 0,
    // 0), the anchor is at (5, 2, 0) and the result is (5, 0, 0) again.
    out = m_targetFrame ? affineInverse(*m_targetFrame) * world : world;
}

void MagnetJoint::createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator*)
{
    kit::DynamicsWorld& world = kitWorldFor(*storedJoint);
    kit::RigidBody* child = childRuntimeBodyOf(*storedJoint).getKitBody();
    // The joint is bound to the parent without asking whether it is enabled, so the flag says 1;
    // the next refreshBodies finds any difference and swaps.
    m_parentBodyEnabled = 1;
    m_parentBody = kitBodyOf(storedJoint->getMetaBody0());
    m_joint = world.createRpro();
    m_joint->setBodies(child, m_parentBody);
    m_joint->setSortKey(takeConstraintKey());
}

void MagnetJoint::destroyConstraint()
{
    // This pointer refers to a matrix of the stored joint, so it is dropped even when no
    // constraint exists.
    m_targetFrame = nullptr;
    if (!m_joint)
        return;
    disable();
    m_joint->world().destroyConstraint(m_joint);
    // Clearing the pointer makes a repeated call harmless, such as the destructor's after an
    // explicit destroy.
    m_joint = nullptr;
}

void MagnetJoint::resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position)
{
    if (!m_joint)
        return;
    m_parentBodyEnabled = 1;
    m_parentBody = kitBodyOf(storedJoint->getMetaBody0());
    m_joint->setBodies(kitBodyOf(storedJoint->getMetaBody1()), m_parentBody);
    QXData::Constraint* secondary = storedJoint->getSecondaryFrame();
    QXData::Constraint* primary = storedJoint->getPrimaryFrame();
    // If either frame is missing, the attachments and the target frame stay as they were.
    if (secondary && primary) {
        // The address is kept, not a copy, so computeWorldTransform uses what the stored matrix
        // holds at that time, and the matrix has to outlive that use.
        m_targetFrame = &secondary->getTMForBuffer(position);
        const QX::Matrix4 target = *m_targetFrame;
        const QX::Matrix4 anchor = primary->getWorldTM(position);
        m_joint->setAttachmentOrientation(kFirstBody, toKitRotation(target));
        m_joint->setAttachmentPosition(kFirstBody, toKitVector(translationOf(target)));
        m_joint->setAttachmentPosition(kSecondBody, toKitVector(translationOf(anchor)));
    }
    // Runs with or without frames, so that earlier effector demands do not carry over the reset.
    clearDofRecords();
}
