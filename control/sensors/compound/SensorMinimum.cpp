/*
 * Answers the smaller of two readings; a NaN on either side makes the comparison false, which
 * keeps input 0's reading.
 */
#include "control/sensors/compound/SensorMinimum.h"

namespace Sensors {

float SensorMinimum::getValue()
{
    computeValue();
    return m_value;
}

void SensorMinimum::computeValue()
{
    if (!hasInputs(kInputCount)) {
        m_value = 0.0f;
        return;
    }
    const float first = input(0).getValue();
    const float second = input(1).getValue();
    m_value = first > second ? second : first;
}

} // namespace Sensors
