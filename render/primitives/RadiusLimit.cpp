/*
 * Draws the limit as a GLU sphere whose radius is read from the geometry at draw time; without a
 * geometry nothing is drawn.
 */
#include "render/primitives/RadiusLimit.h"

#include "render/renderer/RenderProperties.h"
#include "scene/nodes/tree/Geometry.h"

namespace Primitives {

void RadiusLimit::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    SwingLimit::initialise(geometry, properties, owner);
    // The swing limit's initialise writes m_segments too, so this must follow it or the swing
    // slices would stay.
    m_segments = properties ? properties->sphereSlices : RenderProperties::kDefaultSphereSlices;
    m_stacks = properties ? properties->sphereStacks : RenderProperties::kDefaultSphereStacks;
}

void RadiusLimit::drawGeometry(unsigned)
{
    if (Geometry* geometry = getGeometry())
        gluSphere(m_quadric.get(), geometry->getParam(3), m_segments, m_stacks);
}

} // namespace Primitives
