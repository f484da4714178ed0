#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// The simulated time in seconds, as a sensor of a body part.
class SensorAbsoluteMetaBodyTime : public MetaBodySensor {
public:
    using MetaBodySensor::MetaBodySensor;

    float getValue() override;

private:
    float m_time = 0.0f;
};

} // namespace Sensors
