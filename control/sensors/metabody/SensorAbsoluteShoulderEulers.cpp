/*
 * Converts the current rotation on each call; components and values all go through getVector3,
 * which overwrites m_angles.
 */
#include "control/sensors/metabody/SensorAbsoluteShoulderEulers.h"

#include "control/sensors/VectorComponent.h"

namespace Sensors {

const QX::Vector3& SensorAbsoluteShoulderEulers::getVector3()
{
    bodyRotation().toShoulderEulers(m_angles);
    return m_angles;
}

float SensorAbsoluteShoulderEulers::getComponent(int index)
{
    return vectorComponent(getVector3(), index);
}

} // namespace Sensors
