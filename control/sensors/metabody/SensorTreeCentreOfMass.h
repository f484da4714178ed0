#pragma once

#include "base/core/framebuffer/HasBufferedTM.h"
#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// The centre of mass of the limb below the body part; the frame buffer can
// record it as the translation of a transform. The kinds below differ in
// which coordinate is the value.
class SensorTreeCentreOfMass : public MetaBodySensor, public HasBufferedTM {
public:
    using MetaBodySensor::MetaBodySensor;

    const QX::Vector3& getVector3() override;
    float getComponent(int index) override;
    float getValue() override { return getVector3()[1]; }

    QX::Matrix4& getTMToBuffer() override { return m_centre; }

private:
    QX::Matrix4 m_centre;
    QX::Vector3 m_position;
};

class SensorTreeCentreOfMassX : public SensorTreeCentreOfMass {
public:
    using SensorTreeCentreOfMass::SensorTreeCentreOfMass;
    float getValue() override { return getVector3()[0]; }
};

class SensorTreeCentreOfMassY : public SensorTreeCentreOfMass {
public:
    using SensorTreeCentreOfMass::SensorTreeCentreOfMass;
};

class SensorTreeCentreOfMassZ : public SensorTreeCentreOfMass {
public:
    using SensorTreeCentreOfMass::SensorTreeCentreOfMass;
    float getValue() override { return getVector3()[2]; }
};

} // namespace Sensors
