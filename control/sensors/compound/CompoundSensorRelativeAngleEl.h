#pragma once

#include "control/sensors/compound/CompoundSensor.h"

namespace Sensors {

// Registered for the files that name it; it computes nothing yet, so every
// reading is the plain sensor's 0.0 and zero vector.
class CompoundSensorRelativeAngleEl : public CompoundSensor {};

} // namespace Sensors
