#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// The mass-weighted mean linear velocity of the limb below the body part;
// the kinds below differ in which coordinate is the value.
class SensorTreeCentreOfMassVelocity : public MetaBodySensor {
public:
    using MetaBodySensor::MetaBodySensor;

    const QX::Vector3& getVector3() override;
    float getComponent(int index) override;
    float getValue() override { return getVector3()[1]; }

private:
    QX::Matrix4 m_centreVelocity;
    QX::Vector3 m_velocity;
};

class SensorTreeCentreOfMassVelocityX : public SensorTreeCentreOfMassVelocity {
public:
    using SensorTreeCentreOfMassVelocity::SensorTreeCentreOfMassVelocity;
    float getValue() override { return getVector3()[0]; }
};

class SensorTreeCentreOfMassVelocityY : public SensorTreeCentreOfMassVelocity {
public:
    using SensorTreeCentreOfMassVelocity::SensorTreeCentreOfMassVelocity;
};

class SensorTreeCentreOfMassVelocityZ : public SensorTreeCentreOfMassVelocity {
public:
    using SensorTreeCentreOfMassVelocity::SensorTreeCentreOfMassVelocity;
    float getValue() override { return getVector3()[2]; }
};

} // namespace Sensors
