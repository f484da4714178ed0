#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// Where the body part's collision surface of the index (0-based, in name
// order) is in the world: the origin of its frame, not a contact point. An
// index that names no surface, or a surface without a run-time model, reads
// the zero vector.
class SensorCollisionPosition : public MetaBodySensor {
public:
    explicit SensorCollisionPosition(const MetaBodySensorArgs& args) : MetaBodySensor(args), m_index(args.index) {}
    SensorCollisionPosition(const SensorCollisionPosition&) = default;

    const QX::Vector3& getVector3() override;

private:
    QX::Vector3 m_position;
    int m_index = 0;
};

} // namespace Sensors
