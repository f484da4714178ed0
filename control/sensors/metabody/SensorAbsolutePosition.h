#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// Where the body part is in the world: its components and three outputs
// are x, y and z; the kinds below differ in which of them is the value.
class SensorAbsolutePosition : public MetaBodySensor {
public:
    static constexpr int kNumOutputs = 3;

    using MetaBodySensor::MetaBodySensor;

    const QX::Vector3& getVector3() override;
    float getComponent(int index) override;
    float getValue() override { return getVector3()[0]; }
    int getNumOutputs() override { return kNumOutputs; }
    float getOutput(int index) override { return getComponent(index); }

private:
    QX::Vector3 m_position;
};

class SensorAbsoluteHeight : public SensorAbsolutePosition {
public:
    using SensorAbsolutePosition::SensorAbsolutePosition;
    float getValue() override { return getVector3()[1]; }
};

class SensorAbsolutePosAlongX : public SensorAbsolutePosition {
public:
    using SensorAbsolutePosition::SensorAbsolutePosition;
};

class SensorAbsolutePosAlongZ : public SensorAbsolutePosition {
public:
    using SensorAbsolutePosition::SensorAbsolutePosition;
    float getValue() override { return getVector3()[2]; }
};

} // namespace Sensors
