#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// The angle of the joint the body part hangs from (its first degree); 0
// while there is no joint or run-time joint. One output, whatever its index.
class SensorActualHingeAngle : public MetaBodySensor {
public:
    static constexpr int kNumOutputs = 1;

    using MetaBodySensor::MetaBodySensor;

    float getValue() override;
    int getNumOutputs() override { return kNumOutputs; }
    float getOutput(int) override { return getValue(); }

private:
    float m_angle = 0.0f;
};

} // namespace Sensors
