/*
 * Adds a scaled error between inputs 1 and 2 to input 0's normalised reading, recomputing on each
 * request.
 */
#include "control/sensors/compound/SensorSimpleErrorFilter.h"

namespace Sensors {

float SensorSimpleErrorFilter::getValue()
{
    computeValue();
    return m_value;
}

const QX::Vector3& SensorSimpleErrorFilter::getVector3()
{
    computeVector();
    return m_vector;
}

void SensorSimpleErrorFilter::computeValue()
{
    if (!hasInputs(kInputCount)) {
        m_value = 0.0f;
        return;
    }
    // Single precision throughout, like the vector: the offset is the float
    // 0.03 and every step rounds to float.
    const float error = input(1).getValue() - input(2).getValue() - kErrorOffset;
    // Readings 0.5 (normalised), 2 and 1 give 0.5 + 0.97 * 0.2 = 0.694.
    m_value = input(0).getNormalizedValue() + error * m_gain;
}

void SensorSimpleErrorFilter::computeVector()
{
    if (!hasInputs(kInputCount)) {
        m_vector = QX::Vector3();
        return;
    }
    // Element 0 comes from the scalar readings, elements 1 and 2 from the inputs' components of
    // the same index.
    m_vector[0] = input(0).getNormalizedValue() + m_gain * (input(1).getValue() - input(2).getValue());
    for (int i = 1; i < 3; ++i)
        m_vector[i] =
            input(0).getNormalizedComponent(i) + m_gain * (input(1).getComponent(i) - input(2).getComponent(i));
}

} // namespace Sensors
