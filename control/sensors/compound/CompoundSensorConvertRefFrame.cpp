/*
 * Reads input 0 afresh on each request and, given a reference body, turns the vector by the
 * inverse of that body's orientation.
 */
#include "control/sensors/compound/CompoundSensorConvertRefFrame.h"

#include "base/math/Matrix3.h"
#include "control/sensors/VectorComponent.h"
#include "scene/nodes/bodies/MetaBodyData.h"

namespace Sensors {

const QX::Vector3& CompoundSensorConvertRefFrame::getVector3()
{
    computeVector();
    return m_vector;
}

float CompoundSensorConvertRefFrame::getComponent(int index)
{
    return vectorComponent(getVector3(), index);
}

void CompoundSensorConvertRefFrame::computeVector()
{
    if (!hasInputs(kInputCount)) {
        m_vector = QX::Vector3();
        return;
    }
    // Copied into the member first, so the rotation below leaves the input's own vector unchanged.
    m_vector = input(0).getVector3();
    if (!m_referenceBody)
        return;
    QX::Vector3 angles;
    QX::Matrix3 rotation;
    rotation.fromShoulderEulers(m_referenceBody->getPhysicsOrientationSE(angles));
    m_vector.multiplyByInverse(rotation);
}

} // namespace Sensors
