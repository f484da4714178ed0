#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// The body part's rotation as shoulder Euler angles (twist, swing
// direction, swing); the kinds below differ in which angle is the value.
class SensorAbsoluteShoulderEulers : public MetaBodySensor {
public:
    using MetaBodySensor::MetaBodySensor;

    const QX::Vector3& getVector3() override;
    float getComponent(int index) override;
    float getValue() override { return getVector3()[0]; }

private:
    QX::Vector3 m_angles;
};

class SensorAbsoluteShoulderAlpha : public SensorAbsoluteShoulderEulers {
public:
    using SensorAbsoluteShoulderEulers::SensorAbsoluteShoulderEulers;
};

class SensorAbsoluteShoulderBeta : public SensorAbsoluteShoulderEulers {
public:
    using SensorAbsoluteShoulderEulers::SensorAbsoluteShoulderEulers;
    float getValue() override { return getVector3()[1]; }
};

class SensorAbsoluteShoulderGamma : public SensorAbsoluteShoulderEulers {
public:
    using SensorAbsoluteShoulderEulers::SensorAbsoluteShoulderEulers;
    float getValue() override { return getVector3()[2]; }
};

} // namespace Sensors
