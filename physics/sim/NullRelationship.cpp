/*
 * Keeps a joint's place as an offset from a body, or as a plain world transform without one.
 */
#include "physics/sim/NullRelationship.h"

#include "physics/joints/RelationshipData.h"
#include "physics/sim/PhysicsBody.h"

void NullRelationship::createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position)
{
    // Must come before setTransform, which measures from m_body. Without rotation, a joint at 7 on
    // a body at 5 stores 2.
    m_body = runtimeBodyOf(storedJoint->getMetaBody1());
    setTransform(storedJoint->getWorldTM(position));
}

void NullRelationship::resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position)
{
    createConstraint(storedJoint, position);
}

void NullRelationship::setTransform(const QX::Matrix4& world)
{
    m_offset = world;
    if (m_body)
        m_offset.multiplyInverse(m_body->getTransform());
}

void NullRelationship::computeWorldTransform(QX::Matrix4& out)
{
    out = m_body ? m_offset * m_body->getTransform() : m_offset;
}
