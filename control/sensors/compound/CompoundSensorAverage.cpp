/*
 * Recomputes the mean on each request; a single component costs a pass over the inputs too.
 */
#include "control/sensors/compound/CompoundSensorAverage.h"

#include "control/sensors/VectorComponent.h"

namespace Sensors {

const QX::Vector3& CompoundSensorAverage::getVector3()
{
    computeVector();
    return m_vector;
}

float CompoundSensorAverage::getComponent(int index)
{
    return vectorComponent(getVector3(), index);
}

void CompoundSensorAverage::computeVector()
{
    m_vector = QX::Vector3();
    // Returning here keeps the reciprocal below from dividing by zero.
    if (getInputs().empty())
        return;
    for (Sensor* each : getInputs())
        m_vector = m_vector + each->getVector3();
    m_vector = m_vector * (1.0f / static_cast<float>(getInputs().size()));
}

} // namespace Sensors
