/*
 * Asks the run-time joint anew on each call, so a joint that appears later is picked up.
 */
#include "control/sensors/metabody/SensorActualHingeAngle.h"

#include "physics/sim/Relationship.h"

namespace Sensors {

float SensorActualHingeAngle::getValue()
{
    Relationship* runtime = runtimeJoint();
    m_angle = runtime ? runtime->getActual(0) : 0.0f;
    return m_angle;
}

} // namespace Sensors
