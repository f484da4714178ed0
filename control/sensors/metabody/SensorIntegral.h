#pragma once

#include "control/sensors/metabody/MetaBodySensor.h"

#include <cstddef>
#include <vector>

namespace Sensors {

// A sliding window of the values scripts push in ("Insert"), read as their
// sum ("Sum", the value) and mean ("Average"). The sum is kept up to date
// by each insertion rather than recomputed. A reset leaves the window
// alone; only "Size" empties it.
class SensorIntegral : public MetaBodySensor {
public:
    // The smallest window: "Insert" needs a place and "Average" a divisor.
    static constexpr int kMinimumSize = 1;

    using MetaBodySensor::MetaBodySensor;

    float getValue() override { return m_sum; }

    // Drops every sample for the given number of zeros (at least
    // minimumSize).
    void resize(int size);
    // Overwrites the oldest sample with the value.
    void insert(float value);
    float getAverage() const;

    // "Size", "Insert", "Sum" and "Average".
    static void registerBindings();

private:
    std::vector<float> m_samples = std::vector<float>(kMinimumSize, 0.0f);
    std::size_t m_position = 0;
    float m_sum = 0.0f;
};

} // namespace Sensors
