/*
 * Adds a proportional error term to a base reading: input 0 normalized, plus the gain times the
 * difference of inputs 1 and 2. Every read recomputes the result.
 */
#include "control/sensors/SensorSimpleErrorFilter.h"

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
    // Missing inputs read as 0 and must be caught before input() is used.
    if (!hasInputs(inputCount)) {
        m_value = 0.0f;
        return;
    }
    const double error = static_cast<double>(input(1).getValue()) - input(2).getValue();
    m_value = static_cast<float>(input(0).getNormalizedValue() + m_gain * (error - static_cast<double>(errorOffset)));
}

void SensorSimpleErrorFilter::computeVector()
{
    if (!hasInputs(inputCount)) {
        m_vector = QX::Vector3();
        return;
    }
    // Component 0 comes from the scalar readings: base 0.5, gain 2 and inputs 3 and 2 give 0.5 + 2
    // * 1 = 2.5.
    m_vector[0] = input(0).getNormalizedValue() + m_gain * (input(1).getValue() - input(2).getValue());
    for (int i = 1; i < 3; ++i)
        m_vector[i] =
            input(0).getNormalizedComponent(i) + m_gain * (input(1).getComponent(i) - input(2).getComponent(i));
}

} // namespace Sensors
