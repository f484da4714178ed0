/*
 * Derives the joint's rate from successive reads, so how often it is read sets the span averaged
 * over.
 */
#include "control/sensors/metabody/SensorActualHingeAngularVelocity.h"

#include "control/sensors/SimulationClock.h"
#include "physics/sim/Relationship.h"

namespace Sensors {

float SensorActualHingeAngularVelocity::getValue()
{
    Relationship* runtime = runtimeJoint();
    if (!runtime)
        return 0.0f;
    const float angle = runtime->getActual(0);
    const float time = readSimulationTime();
    if (time == m_previousTime)
        return m_rate;
    // From angle 0.5 at time 2 to 0.75 at 2.5 the rate is 0.5.
    m_rate = (angle - m_previousAngle) / (time - m_previousTime);
    m_previousTime = time;
    m_previousAngle = angle;
    return m_rate;
}

} // namespace Sensors
