/*
 * Measures simulated time from a movable start: a read subtracts the start from the clock, and a
 * write to the bound script name moves the start.
 */
#include "control/sensors/world/SensorRelativeTime.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "control/sensors/SimulationClock.h"

namespace Sensors {

float SensorRelativeTime::getValue()
{
    m_time = readSimulationTime();
    m_relativeTime = m_time - m_startTime;
    return m_relativeTime;
}

void SensorRelativeTime::resetTime(float offset)
{
    // At clock 10 an offset of 2 puts the start at 8, so a read at 13 gives 5.
    m_startTime = readSimulationTime() - offset;
}

void SensorRelativeTime::registerBindings()
{
    using S = SensorRelativeTime;
    addBinding(ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<S>()), kSetName,
               ExprParser::WriteMethodType<S, float, &S::resetTime>::instance());
}

} // namespace Sensors
