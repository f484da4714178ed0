/*
 * Copies the surface's rotation into the sensor on each read, so the returned reference does not
 * depend on the run-time model.
 */
#include "control/sensors/collision/SensorCollisionOrientation.h"

#include "control/sensors/collision/CollisionSurfaceTransform.h"

namespace Sensors {

const QX::Matrix3& SensorCollisionOrientation::getOrientation()
{
    const QX::Matrix4* transform = findCollisionSurfaceTransform(getMetaBody(), m_index);
    m_rotation = transform ? transform->getRotation() : QX::Matrix3();
    return m_rotation;
}

} // namespace Sensors
