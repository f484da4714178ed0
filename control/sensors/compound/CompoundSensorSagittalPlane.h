#pragma once

#include "control/sensors/compound/CompoundSensorPlanes.h"

namespace Sensors {

// The plane of V and V x H: the normal points against H's part orthogonal
// to V.
class CompoundSensorSagittalPlane : public CompoundSensorPlanes {
public:
    void computePlane() override;
};

} // namespace Sensors
