/*
 * Reads the shared simulation clock on each call; the body part plays no role.
 */
#include "control/sensors/metabody/SensorAbsoluteMetaBodyTime.h"

#include "control/sensors/SimulationClock.h"

namespace Sensors {

float SensorAbsoluteMetaBodyTime::getValue()
{
    m_time = readSimulationTime();
    return m_time;
}

} // namespace Sensors
