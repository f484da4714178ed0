/*
 * Each getter takes the whole transform anew and splits it, with row 3 as the position, before
 * returning its part by reference.
 */
#include "control/sensors/metabody/SensorAbsoluteTM.h"

namespace Sensors {

void SensorAbsoluteTM::read()
{
    m_transform = bodyTransform();
    m_position = QX::Vector3(m_transform(3, 0), m_transform(3, 1), m_transform(3, 2));
    m_rotation = m_transform.getRotation();
}

const QX::Vector3& SensorAbsoluteTM::getVector3()
{
    read();
    return m_position;
}

const QX::Matrix3& SensorAbsoluteTM::getOrientation()
{
    read();
    return m_rotation;
}

} // namespace Sensors
