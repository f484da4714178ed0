/*
 * Answers each read with the simulation clock's current time and keeps a copy of it.
 */
#include "control/sensors/world/SensorAbsoluteTime.h"

#include "control/sensors/SimulationClock.h"

namespace Sensors {

float SensorAbsoluteTime::getValue()
{
    m_time = readSimulationTime();
    return m_time;
}

} // namespace Sensors
