/*
 * Takes the position anew on each call; components and values all go through getVector3, which
 * refreshes m_position.
 */
#include "control/sensors/metabody/SensorAbsolutePosition.h"

#include "control/sensors/VectorComponent.h"

namespace Sensors {

const QX::Vector3& SensorAbsolutePosition::getVector3()
{
    m_position = bodyPosition();
    return m_position;
}

float SensorAbsolutePosition::getComponent(int index)
{
    return vectorComponent(getVector3(), index);
}

} // namespace Sensors
