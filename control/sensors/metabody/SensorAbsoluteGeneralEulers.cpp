/*
 * Reads the body's rotation afresh on each call, so a reference returned earlier shows the newest
 * angles.
 */
#include "control/sensors/metabody/SensorAbsoluteGeneralEulers.h"

#include "control/sensors/VectorComponent.h"

namespace Sensors {

const QX::Vector3& SensorAbsoluteGeneralEulers::getVector3()
{
    m_angles = bodyRotation().toEulers(m_order);
    return m_angles;
}

float SensorAbsoluteGeneralEulers::getComponent(int index)
{
    return vectorComponent(getVector3(), index);
}

} // namespace Sensors
