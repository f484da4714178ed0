#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// How fast the body part moves in the world: its components are the
// velocity's x, y and z; the kinds below differ in what the value is.
class SensorAbsoluteVelocity : public MetaBodySensor {
public:
    using MetaBodySensor::MetaBodySensor;

    const QX::Vector3& getVector3() override;
    float getComponent(int index) override;
    float getValue() override { return getVector3()[0]; }

private:
    QX::Vector3 m_velocity;
};

class SensorAbsoluteVerticalVelocity : public SensorAbsoluteVelocity {
public:
    using SensorAbsoluteVelocity::SensorAbsoluteVelocity;
    float getValue() override { return getVector3()[1]; }
};

class SensorAbsoluteVerticalVelocityMag : public SensorAbsoluteVelocity {
public:
    using SensorAbsoluteVelocity::SensorAbsoluteVelocity;
    float getValue() override;
};

// The speed in the horizontal plane.
class SensorAbsoluteHorizontalVelocity : public SensorAbsoluteVelocity {
public:
    using SensorAbsoluteVelocity::SensorAbsoluteVelocity;
    float getValue() override;
};

class SensorAbsoluteHorizontalVelocityMag : public SensorAbsoluteVelocity {
public:
    using SensorAbsoluteVelocity::SensorAbsoluteVelocity;
    float getValue() override;
};

// The heading of the horizontal motion in radians, from +x toward +z.
class SensorAbsoluteVelocityAz : public SensorAbsoluteVelocity {
public:
    using SensorAbsoluteVelocity::SensorAbsoluteVelocity;
    float getValue() override;
};

class SensorAbsoluteVelocityX : public SensorAbsoluteVelocity {
public:
    using SensorAbsoluteVelocity::SensorAbsoluteVelocity;
};

class SensorAbsoluteVelocityZ : public SensorAbsoluteVelocity {
public:
    using SensorAbsoluteVelocity::SensorAbsoluteVelocity;
    float getValue() override { return getVector3()[2]; }
};

} // namespace Sensors
