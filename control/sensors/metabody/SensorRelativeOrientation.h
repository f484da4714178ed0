#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// How the body part has turned against its parent body since the sensor
// was made, from the scene's world transforms; a fresh sensor reads the
// identity.
class SensorRelativeOrientation : public MetaBodySensor {
public:
    explicit SensorRelativeOrientation(const MetaBodySensorArgs& args);
    SensorRelativeOrientation(const SensorRelativeOrientation&) = default;

    const QX::Matrix3& getOrientation() override;

private:
    // The body part's rotation times its parent body's transpose; its own
    // rotation alone when its joint has no parent joint, or it has no joint.
    QX::Matrix3 relativeRotation() const;

    QX::Matrix3 m_relative;
    QX::Matrix3 m_reference;
};

} // namespace Sensors
