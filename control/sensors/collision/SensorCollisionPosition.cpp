/*
 * Copies the surface's position into the sensor on each read; the next read overwrites what the
 * reference shows.
 */
#include "control/sensors/collision/SensorCollisionPosition.h"

#include "control/sensors/collision/CollisionSurfaceTransform.h"

namespace Sensors {

const QX::Vector3& SensorCollisionPosition::getVector3()
{
    const QX::Matrix4* transform = findCollisionSurfaceTransform(getMetaBody(), m_index);
    // Row 3 of the matrix holds the translation.
    m_position = transform ? QX::Vector3((*transform)(3, 0), (*transform)(3, 1), (*transform)(3, 2)) : QX::Vector3();
    return m_position;
}

} // namespace Sensors
