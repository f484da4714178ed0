/*
 * Answers with the current simulation time, also stored in m_time.
 */
#include "control/SensorAbsoluteTime.h"

#include "control/SimulationClock.h"

namespace Sensors {

float SensorAbsoluteTime::getValue()
{
    m_time = readSimulationTime();
    return m_time;
}

} // namespace Sensors
