/*
 * Draws a screen locator at a bound place, together with an extra graphic if one is set. The extra
 * also decides which binding places the locator.
 */
#include "render/primitives/Sensor2.h"

#include "base/math/Vector3.h"
#include "render/gl/AttachableToTM.h"
#include "render/gl/GLMatrixPush.h"
#include "render/renderer/RenderProperties.h"

using namespace RenderGlobals;

namespace Primitives {

void Sensor2::initialise(Geometry*, RenderProperties* properties, RenderObjectOwner* owner)
{
    // The geometry argument is ignored and the base initialise is not called, so the owner has to
    // be stored here.
    setOwner(owner);
    setDrawModeBits(Overlay | Unlit, Pickable | Opaque);
    m_size = properties ? properties->sensorSize : RenderProperties::kDefaultSensorSize;
}

void Sensor2::drawGeometry(unsigned pass)
{
    if (pass == Pickable)
        return;
    // The move to the sensor's place must not reach what is drawn next.
    GLMatrixPush push;
    // With an extra, the object's own binding moves both graphics and m_positionBinding is not
    // consulted.
    if (m_extra) {
        if (AttachableToTM* binding = getBinding())
            binding->multiplyGL();
        m_locator.draw(Opaque);
        m_extra->draw(pass);
        return;
    }
    if (m_positionBinding)
        m_positionBinding->translateGL();
    m_locator.draw(Opaque);
}

void Sensor2::setSize(const float* size)
{
    m_size = size[0];
}

QX::Vector3 Sensor2::getSize()
{
    return QX::Vector3(m_size, 0.0f, 0.0f);
}

} // namespace Primitives
