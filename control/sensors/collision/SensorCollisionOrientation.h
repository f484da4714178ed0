#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// How the body part's collision surface of the index (0-based, in name
// order) is turned in the world. An index that names no surface, or a
// surface without a run-time model, reads the identity.
class SensorCollisionOrientation : public MetaBodySensor {
public:
    explicit SensorCollisionOrientation(const MetaBodySensorArgs& args)
        : MetaBodySensor(args), m_index(args.index)
    {
    }
    SensorCollisionOrientation(const SensorCollisionOrientation&) = default;

    const QX::Matrix3& getOrientation() override;

private:
    QX::Matrix3 m_rotation;
    int m_index = 0;
};

} // namespace Sensors
