#pragma once

#include "control/sensors/compound/CompoundSensorPlanes.h"

namespace Sensors {

// The plane of V and H: the normal points along H x V.
class CompoundSensorFrontalPlane : public CompoundSensorPlanes {
public:
    void computePlane() override;
};

} // namespace Sensors
