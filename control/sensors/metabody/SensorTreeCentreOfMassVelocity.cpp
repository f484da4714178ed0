/*
 * Each vector read averages the limb's velocity anew, keeps it in m_velocity and mirrors it into
 * row 3 of m_centreVelocity before answering.
 */
#include "control/sensors/metabody/SensorTreeCentreOfMassVelocity.h"

#include "control/sensors/VectorComponent.h"

namespace Sensors {

const QX::Vector3& SensorTreeCentreOfMassVelocity::getVector3()
{
    m_velocity = limbAverage(LimbQuantity::Velocity);
    for (int i = 0; i < 3; ++i)
        m_centreVelocity(3, i) = m_velocity[i];
    return m_velocity;
}

float SensorTreeCentreOfMassVelocity::getComponent(int index)
{
    return vectorComponent(getVector3(), index);
}

} // namespace Sensors
