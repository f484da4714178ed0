#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

namespace Sensors {

// The simulated time since a start that scripts set through "Set", as a
// sensor of a body part.
class SensorMetaBodyRelativeTime : public MetaBodySensor {
public:
    static constexpr const char* kSetName = "Set";

    using MetaBodySensor::MetaBodySensor;

    float getValue() override;
    // The start moves so that the value read now is the offset.
    void resetTime(float offset);

    static void registerBindings();

private:
    float m_time = 0.0f;
    float m_relativeTime = 0.0f;
    float m_startTime = 0.0f;
};

} // namespace Sensors
