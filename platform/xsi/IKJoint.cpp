/*
 * Reads and writes a joint's solver type and length directly in its primitive template. The
 * constructor decides validity, so test the handle before calling the accessors.
 */
#include "platform/xsi/IKJoint.h"

#include "platform/xsi/Template.h"
#include "platform/xsi/detail/Layouts.h"

namespace platform::xsi {

using namespace detail;

IKJoint::IKJoint(Model joint)
{
    // The model is tested first because primitiveType() goes through its node.
    if (joint && joint.primitiveType() == PrimitiveType::IKJoint)
        m_node = joint.primitive();
}

int IKJoint::solverType() const
{
    return *integerOf(m_node->parameter(kJointSolverAt));
}

void IKJoint::setSolverType(int type)
{
    m_node->setInteger(kJointSolverAt, type);
}

float IKJoint::length() const
{
    return *m_node->parameter(kJointLengthAt).singleValue;
}

void IKJoint::setLength(float length)
{
    m_node->setFloat(kJointLengthAt, length);
}

} // namespace platform::xsi
