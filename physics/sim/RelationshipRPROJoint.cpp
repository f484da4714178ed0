#include "physics/sim/RelationshipRPROJoint.h"

#include "base/core/QXException.h"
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
        desired = desired * affineInverse(m_frame.parentRelativeFrame * parent);
    }
    const QX::Vector4 anchor = QX::Matrix4::transformPoint(
        m_frame.parentRelativeFrame, QX::Vector4(desired(3, 0), desired(3, 1), desired(3, 2), 1.0f));
    m_frame.joint->setAttachmentPosition(kSecondBody, {anchor[0], anchor[1], anchor[2]});
    QX::Matrix4 rotation;
    rotation.setRotation(desired.getRotation());
    m_frame.joint->setRelativeOrientation(toKitRotation(rotation));
    m_frame.joint->setLinearStrength({static_cast<float>(records[3].maxForce), static_cast<float>(records[4].maxForce),
                                      static_cast<float>(records[5].maxForce)});
    m_frame.joint->setAngularStrength({static_cast<float>(records[0].maxForce),
                                       static_cast<float>(records[1].maxForce),
                                       static_cast<float>(records[2].maxForce)});
}

void RelationshipRPROJoint::enable()
{
    if (m_frame.joint)
        m_frame.joint->enable();
}

void RelationshipRPROJoint::disable()
{
    if (m_frame.joint && m_frame.joint->isEnabled())
        m_frame.joint->disable();
}

bool RelationshipRPROJoint::isEnabled()
{
    return m_frame.joint && m_frame.joint->isEnabled();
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
    return degree >= kFirstTranslation ? kLinearLimit : kAngularLimit;
}

float RelationshipRPROJoint::getLowerLimit(unsigned degree)
{
    return degree >= kFirstTranslation ? -kLinearLimit : -kAngularLimit;
}

void RelationshipRPROJoint::computeWorldTransform(QX::Matrix4& out)
{
    if (!m_frame.joint)
        return;
    QX::Matrix4 world = fromKitRotation(m_frame.joint->attachmentOrientation(kFirstBody));
    world.orthonormalizeIfNeeded(kOrthonormalTolerance);
    world.transpose();
    const kit::Vec3 anchor = m_frame.joint->attachmentWorldPosition(kSecondBody);
    world(3, 0) = anchor.x;
    world(3, 1) = anchor.y;
    world(3, 2) = anchor.z;
    out = world;
}

void RelationshipRPROJoint::createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position)
{
    kit::DynamicsWorld& world = kitWorldFor(*storedJoint);
    PhysicsBody* child = runtimeBodyOf(storedJoint->getMetaBody1());
    if (!child)
        throw QXException("The joint '" + storedJoint->getName() + "' has no runtime body on its child side");
    PhysicsBody* parent = runtimeBodyOf(storedJoint->getMetaBody0());
    m_frame.joint = world.createRpro();
    const QX::Matrix4& stored = storedJoint->getWorldTM(position);
    m_frame.childTransform = &child->getTransform();
    m_frame.parentPresent = parent != nullptr;
    m_frame.parentTransform = parent ? &parent->getTransform() : &QX::Matrix4::identity();
    m_frame.bind(child->getKitBody(), parent ? parent->getKitBody() : nullptr, stored);
    m_frame.joint->setSortKey(takeConstraintKey());
}

void RelationshipRPROJoint::destroyConstraint()
{
    if (!m_frame.joint)
        return;
    disable();
    m_frame.joint->world().destroyConstraint(m_frame.joint);
    m_frame.joint = nullptr;
}

void RelationshipRPROJoint::resetFromStored(QXData::RelationshipData*, FrameBufferIterator*)
{
    clearDofRecords();
    m_worldTargets = false;
    if (m_frame.joint)
        m_frame.reapply();
}
