/*
 * Draws a textured GLU sphere, taking its radius from the geometry at each draw and its fineness
 * from the render settings.
 */
#include "render/primitives/Sphere.h"

#include "render/renderer/RenderProperties.h"
#include "scene/nodes/tree/Geometry.h"

namespace Primitives {

Sphere::Sphere()
{
    gluQuadricTexture(m_quadric.get(), GL_TRUE);
    gluQuadricOrientation(m_quadric.get(), GLU_OUTSIDE);
}

void Sphere::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeFlag(RenderGlobals::Strobe, true);
    // Without properties the current slices and stacks stay in force.
    if (properties) {
        m_slices = properties->sphereSlices;
        m_stacks = properties->sphereStacks;
    }
}

void Sphere::drawGeometry(unsigned)
{
    if (Geometry* geometry = getGeometry())
        gluSphere(m_quadric.get(), geometry->getParam(0), m_slices, m_stacks);
}

void Sphere::reset()
{
    // Only the fineness returns to its defaults; the quadric keeps the texture and orientation set
    // in the constructor.
    RenderObject::reset();
    m_slices = kDefaultSlices;
    m_stacks = kDefaultStacks;
}

} // namespace Primitives
