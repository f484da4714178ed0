#pragma once

#include "control/sensors/compound/CompoundSensor.h"

namespace Sensors {

// Input 0 minus input 1, value and vector, signed: despite the name no
// absolute value is taken, and stored controllers rely on the sign.
class SensorAbsoluteDifference : public CompoundSensor {
public:
    static constexpr std::size_t kInputCount = 2;

    float getValue() override;
    const QX::Vector3& getVector3() override;

    void computeValue();
    void computeVector();

private:
    float m_value = 0.0f;
    QX::Vector3 m_vector;
};

} // namespace Sensors
