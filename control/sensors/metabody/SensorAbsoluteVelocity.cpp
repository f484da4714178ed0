/*
 * Derives speeds and a heading from one velocity read, which getVector3 refreshes on each call.
 */
#include "control/sensors/metabody/SensorAbsoluteVelocity.h"

#include "control/sensors/VectorComponent.h"

#include <cmath>

namespace Sensors {

namespace {

// Leaves out y, the vertical part: a velocity of (3, 9, 4) gives 5.
float horizontalSpeed(const QX::Vector3& v)
{
    return std::sqrt(v[0] * v[0] + v[2] * v[2]);
}

} // namespace

const QX::Vector3& SensorAbsoluteVelocity::getVector3()
{
    m_velocity = bodyVelocity();
    return m_velocity;
}

float SensorAbsoluteVelocity::getComponent(int index)
{
    return vectorComponent(getVector3(), index);
}

float SensorAbsoluteVerticalVelocityMag::getValue()
{
    return std::fabs(getVector3()[1]);
}

float SensorAbsoluteHorizontalVelocity::getValue()
{
    return horizontalSpeed(getVector3());
}

float SensorAbsoluteHorizontalVelocityMag::getValue()
{
    return horizontalSpeed(getVector3());
}

float SensorAbsoluteVelocityAz::getValue()
{
    const QX::Vector3& v = getVector3();
    // z goes first so that +x reads 0 and +z reads a quarter turn, about 1.571.
    return std::atan2(v[2], v[0]);
}

} // namespace Sensors
