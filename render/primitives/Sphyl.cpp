/*
 * Draws a capsule from three GLU shapes that share one quadric, moving along Z from one end to the
 * other. Dimensions come from the geometry at each draw, fineness from the render settings.
 */
#include "render/primitives/Sphyl.h"

#include "render/gl/GLMatrixPush.h"
#include "render/renderer/RenderProperties.h"
#include "scene/nodes/tree/Geometry.h"

namespace Primitives {

Sphyl::Sphyl()
{
    gluQuadricTexture(m_quadric.get(), GL_TRUE);
}

void Sphyl::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeFlag(RenderGlobals::Strobe, true);
    if (properties) {
        m_slices = properties->cylinderSlices;
        m_stacks = properties->cylinderStacks;
        m_capStacks = properties->sphereStacks;
        // An empty axis string has no first letter to take, so the current one is kept.
        if (!properties->cylinderAxis.empty())
            m_axis = properties->cylinderAxis[0];
    }
}

void Sphyl::drawGeometry(unsigned)
{
    Geometry* geometry = getGeometry();
    if (!geometry)
        return;
    const float radius = geometry->getParam(0);
    const float length = geometry->getParam(1);
    GLUquadric* quadric = m_quadric.get();
    GLMatrixPush push;
    // GLU cylinders start at z = 0 and grow towards +Z, hence the step back by half. Length 4 and
    // radius 1 put the caps' centres at -2 and 2, and the capsule spans -3 to 3.
    glTranslatef(0.0f, 0.0f, -length / 2);
    // Whole spheres serve as caps; their inner halves are hidden inside the body.
    gluSphere(quadric, radius, m_slices, m_capStacks);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    gluCylinder(quadric, radius, radius, length, m_slices, m_stacks);
    glTranslatef(0.0f, 0.0f, length);
    gluSphere(quadric, radius, m_slices, m_capStacks);
}

void Sphyl::reset()
{
    RenderObject::reset();
    m_slices = kDefaultSlices;
    m_stacks = kDefaultStacks;
    m_capStacks = kDefaultCapStacks;
    m_axis = kDefaultAxis;
}

} // namespace Primitives
