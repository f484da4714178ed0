#pragma once

#include "control/sensors/metabody/AxisSensor.h"

namespace Sensors {

// The vertical axis of a character; the plane sensors take it as input 0.
class VerticalAxisSensor : public AxisSensor {
public:
    using AxisSensor::AxisSensor;

    void computeAxis() override { sumPairDifferences(); }
};

} // namespace Sensors
