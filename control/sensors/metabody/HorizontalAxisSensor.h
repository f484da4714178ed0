#pragma once

#include "control/sensors/metabody/AxisSensor.h"

namespace Sensors {

// The horizontal axis of a character; the plane sensors take it as input 1.
class HorizontalAxisSensor : public AxisSensor {
public:
    using AxisSensor::AxisSensor;

    void computeAxis() override { sumPairDifferences(); }
};

} // namespace Sensors
