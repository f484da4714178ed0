#pragma once

#include "control/sensors/compound/CompoundSensor.h"

namespace Sensors {

// The mean of all inputs' vectors; the zero vector without inputs.
class CompoundSensorAverage : public CompoundSensor {
public:
    const QX::Vector3& getVector3() override;
    float getComponent(int index) override;

    void computeVector();

private:
    QX::Vector3 m_vector;
};

} // namespace Sensors
