/*
 * Each vector read also copies the limb's centre into m_centre, so the buffered transform is only
 * as fresh as the last read.
 */
#include "control/sensors/metabody/SensorTreeCentreOfMass.h"

#include "control/sensors/VectorComponent.h"

namespace Sensors {

const QX::Vector3& SensorTreeCentreOfMass::getVector3()
{
    m_position = limbAverage(LimbQuantity::Position);
    for (int i = 0; i < 3; ++i)
        m_centre(3, i) = m_position[i];
    return m_position;
}

float SensorTreeCentreOfMass::getComponent(int index)
{
    return vectorComponent(getVector3(), index);
}

} // namespace Sensors
