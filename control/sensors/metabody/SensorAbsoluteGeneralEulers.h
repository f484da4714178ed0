#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// The body part's rotation as Euler angles about the static x, z and y
// axes; components and three outputs are the angles, the value the first.
class SensorAbsoluteGeneralEulers : public MetaBodySensor {
public:
    // The Euler order code of the static-frame X, Z, Y sequence.
    static constexpr int kEulerOrder = 4;
    static constexpr int kNumOutputs = 3;

    using MetaBodySensor::MetaBodySensor;

    const QX::Vector3& getVector3() override;
    float getComponent(int index) override;
    float getValue() override { return getVector3()[0]; }
    int getNumOutputs() override { return kNumOutputs; }
    float getOutput(int index) override { return getComponent(index); }

private:
    int m_order = kEulerOrder;
    QX::Vector3 m_angles;
};

} // namespace Sensors
