/*
 * Works out the value and the vector separately, each on request and with its own check for
 * missing inputs.
 */
#include "control/sensors/compound/SensorAbsoluteDifference.h"

namespace Sensors {

float SensorAbsoluteDifference::getValue()
{
    computeValue();
    return m_value;
}

const QX::Vector3& SensorAbsoluteDifference::getVector3()
{
    computeVector();
    return m_vector;
}

void SensorAbsoluteDifference::computeValue()
{
    if (!hasInputs(kInputCount)) {
        m_value = 0.0f;
        return;
    }
    // Subtracted in double and rounded to float once; 1 and 3 give -2.
    m_value = static_cast<float>(static_cast<double>(input(0).getValue()) - input(1).getValue());
}

void SensorAbsoluteDifference::computeVector()
{
    if (!hasInputs(kInputCount)) {
        m_vector = QX::Vector3();
        return;
    }
    // Copied first: both inputs may hand back the same shared vector.
    const QX::Vector3 first = input(0).getVector3();
    m_vector = first - input(1).getVector3();
}

} // namespace Sensors
