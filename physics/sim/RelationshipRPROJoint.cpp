/*
 * Steers a child body by six targets, three shoulder Euler angles and three translations, through
 * a kit joint held in m_frame. createConstraint opens the joint and binds it to the stored world
 * frame; applyDrive then turns the degree records into an anchor on the second body and a relative
 * orientation, and passes the strengths on. Targets are read in the joint frame, or in the world
 * while m_worldTargets is set. Until a joint exists, driving does nothing and a transform read
 * leaves its output alone.
 */
#include "physics/sim/RelationshipRPROJoint.h"

#include "base/math/Matrix3.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/KitTransform.h"
#include "physics/sim/PhysicsBody.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RproJoint.h"

namespace kit = platform::physics;

RelationshipRPROJoint::RelationshipRPROJoint() : Relationship(kNumDofs) {}

RelationshipRPROJoint::RelationshipRPROJoint(const RelationshipRPROJoint& other)
    : Relationship(other), m_worldTargets(other.m_worldTargets), m_frame(other.m_frame)
{
    // The copied frame still points at the source's joint; clearing the pointer keeps this
    // object's destructor from closing a joint it does not own.
    m_frame.joint = nullptr;
}

RelationshipRPROJoint::~RelationshipRPROJoint()
{
    destroyConstraint();
}

void RelationshipRPROJoint::applyDrive()
{
    if (!m_frame.joint)
        return;
    const std::vector<DofRecord>& records = getDofRecords();
    QX::Matrix4 desired;
    desired.setRotationShoulderEulers(QX::Vector3(static_cast<float>(records[0].desiredPosition),
                                                  static_cast<float>(records[1].desiredPosition),
                                                  static_cast<float>(records[2].desiredPosition)));
    for (int axis = 0; axis < 3; ++axis)
        desired(3, axis) = static_cast<float>(records[kFirstTranslation + axis].desiredPosition);
    if (m_worldTargets) {
        // World-frame targets re-expressed in the joint frame at the
        // parent's present pose.
        QX::Matrix4 parent = *m_frame.parentTransform;
        parent.orthonormalizeIfNeeded(kOrthonormalTolerance);
        // Translation sits in row 3, so a local pose times the frame times the parent gives the
        // world pose, and the inverse on the right undoes that. With an identity frame and an
        // unturned parent at (10, 0, 0), a world target at (12, 0, 0) becomes (2, 0, 0).
        desired = desired * affineInverse(m_frame.parentRelativeFrame * parent);
    }
    // The target is relative to the joint frame up to here; parentRelativeFrame carries its
    // position into the parent's own space, where the attachment is given.
    const QX::Vector4 anchor = QX::Matrix4::transformPoint(
        m_frame.parentRelativeFrame, QX::Vector4(desired(3, 0), desired(3, 1), desired(3, 2), 1.0f));
    m_frame.joint->setAttachmentPosition(kSecondBody, {anchor[0], anchor[1], anchor[2]});
    QX::Matrix4 rotation;
    rotation.setRotation(desired.getRotation());
    m_frame.joint->setRelativeOrientation(toKitRotation(rotation));
    m_frame.applyStrengths(records);
}

void RelationshipRPROJoint::enable()
{
    m_frame.enable();
}

void RelationshipRPROJoint::disable()
{
    m_frame.disable();
}

bool RelationshipRPROJoint::isEnabled()
{
    return m_frame.isEnabled();
}

float RelationshipRPROJoint::getActual(unsigned degree)
{
    if (degree >= kFirstTranslation)
        return 0.0f;
    QX::Matrix4 world;
    computeWorldTransform(world);
    QX::Vector3 angles;
    world.getRotation().toShoulderEulers(angles);
    return angles[static_cast<int>(degree)];
}

float RelationshipRPROJoint::getUpperLimit(unsigned degree)
{
    return RPROJointFrame::upperLimit(degree);
}

float RelationshipRPROJoint::getLowerLimit(unsigned degree)
{
    return RPROJointFrame::lowerLimit(degree);
}

void RelationshipRPROJoint::computeWorldTransform(QX::Matrix4& out)
{
    if (m_frame.joint)
        out = m_frame.worldTransform();
}

void RelationshipRPROJoint::createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position)
{
    kit::DynamicsWorld& world = kitWorldFor(*storedJoint);
    PhysicsBody& child = childRuntimeBodyOf(*storedJoint);
    m_frame.open(world, child, runtimeBodyOf(storedJoint->getMetaBody0()));
    m_frame.bind(storedJoint->getWorldTM(position));
    m_frame.joint->setSortKey(takeConstraintKey());
}

void RelationshipRPROJoint::destroyConstraint()
{
    m_frame.close();
}

void RelationshipRPROJoint::resetFromStored(QXData::RelationshipData*, FrameBufferIterator*)
{
    clearDofRecords();
    m_worldTargets = false;
    if (m_frame.joint)
        m_frame.reapply();
}
