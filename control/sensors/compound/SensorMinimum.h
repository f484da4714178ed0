#pragma once

#include "control/sensors/compound/CompoundSensor.h"

namespace Sensors {

// The smaller value of inputs 0 and 1; input 0 on a tie and when the two do
// not compare. It computes no vector: that stays (0, 0, 0).
class SensorMinimum : public CompoundSensor {
public:
    static constexpr std::size_t kInputCount = 2;

    float getValue() override;
    const QX::Vector3& getVector3() override { return m_vector; }

    void computeValue();

private:
    float m_value = 0.0f;
    QX::Vector3 m_vector;
};

} // namespace Sensors
