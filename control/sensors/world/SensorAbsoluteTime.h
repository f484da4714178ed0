/*
 * A world sensor that takes its value from the simulation clock on every read; the stored time is
 * 0 until the first one.
 */
#pragma once

#include "control/sensors/world/WorldSensor.h"

namespace Sensors {

// The simulated time in seconds.
class SensorAbsoluteTime : public WorldSensor {
public:
    static constexpr const char* kKindName = "AbsoluteTime";

    SensorAbsoluteTime() = default;
    SensorAbsoluteTime(const SensorAbsoluteTime&) = default;

    float getValue() override;

private:
    float m_time = 0.0f;
};

} // namespace Sensors
