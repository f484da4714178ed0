#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

#include <map>

class PhysicsCollisionModel;
namespace QXData {
class CollisionModelData;
}

namespace Sensors {

// Whether any collision surface of the body part touched something in the
// last contact pass: 1 or 0. The first such sensor made for a body part is
// kept in a register, and making one says on the console whether it is the
// first or a duplicate.
class SensorIsColliding : public MetaBodySensor {
public:
    static constexpr const char* kCreatingLine = "Creating IsColliding Sensor for MetaBody ";
    static constexpr const char* kDuplicateLine = "Creating duplicate sensor for metaBody ";

    explicit SensorIsColliding(const MetaBodySensorArgs& args);
    SensorIsColliding(const SensorIsColliding&) = default;
    // Leaves the register when it is the body part's entry, so the register
    // never names a sensor that is gone.
    ~SensorIsColliding() override;

    float getValue() override;

    // The run-time model of the collision surface when the last contact
    // pass found it touching something, else null.
    static PhysicsCollisionModel* collidingModel(const QXData::CollisionModelData& surface);
    // Forgets every entry of the register; emptied with the body-pair cache
    // when a run-time character goes.
    static void clearRegister();

private:
    bool m_result = false;
};

} // namespace Sensors
