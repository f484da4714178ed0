#pragma once

#include "control/sensors/CompoundSensorPlanes.h"

namespace Sensors {

// The plane of V and H: the normal points along H x V.
class CompoundSensorFrontalPlane : public CompoundSensorPlanes {
public:
    void computePlane() override;
};

} // namespace Sensors
