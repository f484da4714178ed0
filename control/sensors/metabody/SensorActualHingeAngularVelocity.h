#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// How fast the joint's angle changes: the change since the last read over
// the simulated time since then. The first read measures from angle 0 at
// time 0.
class SensorActualHingeAngularVelocity : public MetaBodySensor {
public:
    using MetaBodySensor::MetaBodySensor;

    // A read within the same simulated moment as the last one has no time
    // to divide by and repeats the last rate (0 before any). 0 while there
    // is no joint or run-time joint.
    float getValue() override;

private:
    float m_rate = 0.0f;
    float m_previousAngle = 0.0f;
    float m_previousTime = 0.0f;
};

} // namespace Sensors
