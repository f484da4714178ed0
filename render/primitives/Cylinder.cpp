/*
 * Draws a cylinder with GLU from one quadric that the side and both end disks share. The
 * constructor turns on texture coordinates once, initialise takes the tessellation from the
 * settings, and reset returns it to the defaults. Drawing moves along Z from the lower end to the
 * upper.
 */
#include "render/primitives/Cylinder.h"

#include "render/gl/GLMatrixPush.h"
#include "render/renderer/RenderProperties.h"
#include "scene/nodes/tree/Geometry.h"

namespace Primitives {

Cylinder::Cylinder()
{
    gluQuadricTexture(m_quadric.get(), GL_TRUE);
}

void Cylinder::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeFlag(RenderGlobals::Strobe, true);
    m_capped = true;
    // Without properties the previous slices, stacks and axis stay in force.
    if (properties) {
        m_slices = properties->cylinderSlices;
        m_stacks = properties->cylinderStacks;
        if (!properties->cylinderAxis.empty())
            m_axis = properties->cylinderAxis[0];
    }
}

void Cylinder::drawGeometry(unsigned)
{
    Geometry* geometry = getGeometry();
    if (!geometry)
        return;
    const float radius = geometry->getParam(0);
    const float height = geometry->getParam(1);
    GLUquadric* quadric = m_quadric.get();
    GLMatrixPush push;
    glTranslatef(0.0f, 0.0f, -height / 2);
    if (m_capped) {
        // gluDisk faces +Z, so the lower cap is flipped to face outward; the orientation must be
        // restored before the side and upper cap.
        gluQuadricOrientation(quadric, GLU_INSIDE);
        gluDisk(quadric, 0.0, radius, m_slices, 1);
        gluQuadricOrientation(quadric, GLU_OUTSIDE);
    }
    gluCylinder(quadric, radius, radius, height, m_slices, m_stacks);
    if (m_capped) {
        glTranslatef(0.0f, 0.0f, height);
        gluDisk(quadric, 0.0, radius, m_slices, 1);
    }
}

void Cylinder::reset()
{
    RenderObject::reset();
    m_slices = kDefaultSlices;
    m_stacks = kDefaultStacks;
    m_capped = kDefaultCapped;
    m_axis = kDefaultAxis;
}

} // namespace Primitives
