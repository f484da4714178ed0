#pragma once

#include "control/sensors/compound/CompoundSensor.h"

namespace Sensors {

// Input 0's normalised reading corrected by the gain times the error
// between inputs 1 and 2; the value also subtracts a fixed dead band.
class SensorSimpleErrorFilter : public CompoundSensor {
public:
    static constexpr std::size_t kInputCount = 3;
    static constexpr float kDefaultGain = 0.2f;
    // Taken off the value's error only, not the vector's.
    static constexpr float kErrorOffset = 0.03f;

    float getValue() override;
    const QX::Vector3& getVector3() override;

    void computeValue();
    void computeVector();

    float getGain() const { return m_gain; }

private:
    float m_value = 0.0f;
    QX::Vector3 m_vector;
    float m_gain = kDefaultGain;
};

} // namespace Sensors
