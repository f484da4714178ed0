/*
 * Keeps one size, m_size, from which resize derives the scale of the locators and the arrow's
 * measures. Both initialise and setSize store the size first and then call resize, so the parts
 * stay in step with it.
 */
#include "render/primitives/RPRO.h"

#include "base/math/Vector3.h"
#include "render/gl/AttribScope.h"
#include "render/gl/GLMatrixPush.h"
#include "render/primitives/JointDisplay.h"

#include <GL/gl.h>

using namespace RenderGlobals;

namespace Primitives {

void RPRO::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeBits(Overlay | Unlit, Opaque);
    m_size = JointDisplay::sizeOrHinge(geometry, properties);
    resize();
}

void RPRO::resize()
{
    m_cross.setStyle(m_size, false, false);
    m_axes.setStyle(m_size, false, false);
    // At size 2 the head and tail radii are twice their constants; the slice count does not scale.
    m_arrow.set(m_size, kArrowHeadRadius * m_size, kArrowTailRadius * m_size, kArrowSlices);
}

void RPRO::setSize(const float* size)
{
    m_size = size[0];
    setDirty();
    resize();
}

QX::Vector3 RPRO::getSize()
{
    return QX::Vector3(m_size, 0.0f, 0.0f);
}

QX::Color RPRO::getColour(DrawModeBits flags)
{
    return JointDisplay::unghostedColour(*this, flags);
}

void RPRO::drawGeometry(unsigned)
{
    AttribScope lines(GL_LINE_BIT);
    glLineWidth(kLineWidth);
    GLMatrixPush push;
    // Places the axes by m_frame relative to the object's own frame.
    glMultMatrixf(m_frame.data());
    m_axes.draw(Opaque);
}

} // namespace Primitives
