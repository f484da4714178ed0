/*
 * Adds a needle to the hinge drawing, built from two cones that meet at their widest point.
 */
#include "render/primitives/SkeletalJoint.h"

#include "render/gl/AttribScope.h"
#include "render/gl/GLMatrixPush.h"
#include "render/renderer/RenderProperties.h"

#include <GL/gl.h>

using namespace RenderGlobals;

namespace Primitives {

void SkeletalJoint::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    Hinge::initialise(geometry, properties, owner);
    // Must follow the hinge's initialise, so that these bits have the last word.
    setDrawModeBits(Overlay | DetailShown | Opaque, Unlit);
    if (properties) {
        m_slices = properties->cylinderSlices;
        m_stacks = properties->cylinderStacks;
    }
}

void SkeletalJoint::drawGeometry(unsigned pass)
{
    Hinge::drawGeometry(pass);
    if (!hasDrawModeFlags(DetailShown))
        return;
    AttribScope lines(GL_LINE_BIT);
    glLineWidth(kLineWidth);
    GLMatrixPush push;
    // GLU builds cylinders along +Z; this turn lays them along +X.
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    // For size 2 the body is 1.3 long and widens to 0.02, and the tip adds 0.13.
    const double length = kNeedleLength * m_size;
    const double radius = kNeedleRadius * m_size;
    gluCylinder(m_quadric.get(), 0.0, radius, length, m_slices, m_stacks);
    glTranslated(0.0, 0.0, length);
    gluCylinder(m_quadric.get(), radius, 0.0, kTipLength * length, m_slices, m_stacks);
}

} // namespace Primitives
