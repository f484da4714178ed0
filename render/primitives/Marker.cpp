/*
 * Sets up a marker by itself instead of calling an inherited initialise, using the geometry and
 * properties only to size the locator.
 */
#include "render/primitives/Marker.h"

#include "render/materials/Material.h"
#include "render/primitives/JointDisplay.h"

using namespace RenderGlobals;

namespace Primitives {

void Marker::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    setOwner(owner);
    setDrawModeBits(Unlit, Selected | Strobe | Pickable | Opaque);
    m_locator.setStyle(JointDisplay::sizeOrHinge(geometry, properties), false, false);
}

QX::Color Marker::getColour(DrawModeBits)
{
    if (Material* material = getMaterial())
        return material->colour;
    // Without a material the marker's colour is black with zero alpha.
    return QX::Color(0.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace Primitives
