/*
 * Reads the simulation clock on every request, keeping the reading in m_time.
 */
#include "control/SensorAbsoluteMetaBodyTime.h"

#include "control/SimulationClock.h"

namespace Sensors {

float SensorAbsoluteMetaBodyTime::getValue()
{
    m_time = readSimulationTime();
    return m_time;
}

} // namespace Sensors
