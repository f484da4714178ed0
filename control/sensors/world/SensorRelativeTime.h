#pragma once

#include "control/sensors/world/WorldSensor.h"

namespace Sensors {

// The simulated time since a start that scripts set through "Set".
class SensorRelativeTime : public WorldSensor {
public:
    static constexpr const char* kKindName = "RelativeTime";
    static constexpr const char* kSetName = "Set";

    SensorRelativeTime() = default;
    SensorRelativeTime(const SensorRelativeTime&) = default;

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
