/*
 * Draws a hinge whose parts all scale with m_size. The dashes and the plate read it while drawing,
 * but the cross and the spiral are built ahead by rebuild, so each change of m_size must be
 * followed by that call, as initialise and setSize do.
 */
#include "render/primitives/Hinge.h"

#include "base/math/Vector3.h"
#include "render/gl/AttribScope.h"
#include "render/gl/GLMatrixPush.h"
#include "render/primitives/JointDisplay.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <GL/gl.h>

using namespace RenderGlobals;

namespace Primitives {

void Hinge::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeBits(Overlay | DetailShown | Unlit, Strobe);
    m_size = JointDisplay::hingeSize(properties);
    rebuild();
    // The world or its renderer may be absent; the offset colour then keeps its earlier value.
    WorldAccessor* world = WorldAccessor::getInstance();
    if (RendererHandle* handle = world ? world->getRendererHandle() : nullptr)
        handle->getMaterialColour(kOffsetMaterial, m_offsetColour);
}

void Hinge::rebuild()
{
    m_cross.setStyle(kCrossScale * m_size, false, false);
    m_spiral.build(kSpiralHeight * m_size, kSpiralRadius * m_size, kSpiralTurns, kSpiralPointsPerTurn);
}

void Hinge::setSize(const float* size)
{
    m_size = size[0];
    setDirty();
    rebuild();
}

QX::Vector3 Hinge::getSize()
{
    return QX::Vector3(m_size, 0.0f, 0.0f);
}

QX::Color Hinge::getColour(DrawModeBits flags)
{
    return JointDisplay::unghostedColour(*this, flags);
}

void Hinge::drawPlate() const
{
    // At size 2 the plate spans y from 0 to 1.7 and is 0.004 thick.
    const float low[3] = {-kPlateHalfThickness * m_size, 0.0f, -kPlateHalfWidth * m_size};
    const float high[3] = {kPlateHalfThickness * m_size, kPlateHeight * m_size, kPlateHalfWidth * m_size};
    glBegin(GL_QUADS);
    // Each face counter-clockwise seen from outside.
    for (int axis = 0; axis < 3; ++axis) {
        // The other two axes in cyclic order, so that u cross v points along +axis: for axis 1
        // (Y), u is 2 (Z) and v is 0 (X).
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (int side : {1, -1}) {
            float normal[3] = {0.0f, 0.0f, 0.0f};
            normal[axis] = static_cast<float>(side);
            glNormal3fv(normal);
            static constexpr int kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k = 0; k < 4; ++k) {
                // The corner order is counter-clockwise seen from +axis, so the low side walks it
                // backwards to face outward as well.
                const auto& corner = kCorners[side > 0 ? k : 3 - k];
                float point[3];
                point[axis] = side > 0 ? high[axis] : low[axis];
                point[u] = corner[0] ? high[u] : low[u];
                point[v] = corner[1] ? high[v] : low[v];
                glVertex3fv(point);
            }
        }
    }
    glEnd();
}

void Hinge::drawGeometry(unsigned)
{
    AttribScope lines(GL_LINE_BIT);
    glLineWidth(kLineWidth);
    GLMatrixPush push;
    // The dashes and the spiral are made along Z; the hinge turns about X.
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glBegin(GL_LINES);
    for (const auto& dash : kDashes) {
        glVertex3f(0.0f, 0.0f, dash[0] * m_size);
        glVertex3f(0.0f, 0.0f, dash[1] * m_size);
    }
    glEnd();
    // Drawn in the turned frame, where the plate's z width lies along the hinge axis and its
    // height stays along Y.
    if (hasDrawModeFlags(DetailShown))
        drawPlate();
    m_cross.draw(Opaque);
    // This shifts everything drawn after it, so the spiral comes last.
    glTranslatef(0.0f, 0.0f, kSpiralStart * m_size);
    m_spiral.draw(Opaque);
}

} // namespace Primitives
