#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// The body part's rotation, and how it has turned since a reference
// rotation taken at construction and again on "SetReference".
class SensorAbsoluteOrientation : public MetaBodySensor {
public:
    explicit SensorAbsoluteOrientation(const MetaBodySensorArgs& args);
    SensorAbsoluteOrientation(const SensorAbsoluteOrientation&) = default;

    const QX::Matrix3& getOrientation() override;

    // The argument is not used: the reference becomes the rotation now.
    void setReference(int);
    // The turn since the reference (current times the reference's
    // transpose) as shoulder Euler angles, twist-swing, twist-swing angles
    // or Euler angles in order code 0.
    const QX::Vector3& getDiffShoulders();
    const QX::Vector3& getDiffTwistSwing();
    const QX::Vector3& getDiffTwistSwingAngles();
    const QX::Vector3& getDiffEulers();

    static void registerBindings();

private:
    QX::Matrix3 difference() const;

    QX::Matrix3 m_current;
    QX::Matrix3 m_reference;
    QX::Vector3 m_difference;
};

} // namespace Sensors
