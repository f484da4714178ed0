#pragma once

#include "control/sensors/compound/CompoundSensorPlanes.h"

namespace Sensors {

// The plane orthogonal to V: the normal points along V.
class CompoundSensorHorizontalPlane : public CompoundSensorPlanes {
public:
    void computePlane() override;
};

} // namespace Sensors
