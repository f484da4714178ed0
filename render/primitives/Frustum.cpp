/*
 * Draws an open truncated cone with a single gluCylinder call, without end disks. The quadric is
 * set up for texture coordinates once, in the constructor; radii and height are read from the
 * geometry at each draw.
 */
#include "render/primitives/Frustum.h"

#include "render/renderer/RenderProperties.h"
#include "scene/nodes/tree/Geometry.h"

namespace Primitives {

Frustum::Frustum()
{
    gluQuadricTexture(m_quadric.get(), GL_TRUE);
}

void Frustum::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeFlag(RenderGlobals::Strobe, true);
    // Without properties the current slices and stacks are kept.
    if (properties) {
        m_slices = properties->cylinderSlices;
        m_stacks = properties->cylinderStacks;
    }
}

void Frustum::drawGeometry(unsigned)
{
    if (Geometry* geometry = getGeometry())
        gluCylinder(m_quadric.get(), geometry->getParam(0), geometry->getParam(1), geometry->getParam(2), m_slices,
                    m_stacks);
}

void Frustum::reset()
{
    RenderObject::reset();
    m_slices = kDefaultSlices;
    m_stacks = kDefaultStacks;
}

} // namespace Primitives
