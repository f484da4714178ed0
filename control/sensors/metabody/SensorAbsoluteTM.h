#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// The body part's world transform: its position as the vector, its
// rotation as the orientation.
class SensorAbsoluteTM : public MetaBodySensor {
public:
    using MetaBodySensor::MetaBodySensor;

    const QX::Vector3& getVector3() override;
    const QX::Matrix3& getOrientation() override;

private:
    void read();

    QX::Matrix3 m_rotation;
    QX::Vector3 m_position;
    QX::Matrix4 m_transform;
};

} // namespace Sensors
