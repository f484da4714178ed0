/*
 * Shows a root joint by passing size and drawing on to one locator. The size has no field here:
 * setSize restyles the locator and getSize reads its scale back.
 */
#include "render/primitives/Root.h"

#include "base/math/Vector3.h"
#include "render/gl/AttribScope.h"
#include "render/primitives/JointDisplay.h"

#include <GL/gl.h>

using namespace RenderGlobals;

namespace Primitives {

void Root::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeBits(Overlay | Unlit, Opaque);
    m_locator.setStyle(JointDisplay::sizeOrHinge(geometry, properties), false, false);
}

void Root::drawGeometry(unsigned pass)
{
    // Puts the line width back at the end of the scope, so later objects don't inherit it.
    AttribScope lines(GL_LINE_BIT);
    glLineWidth(kLineWidth);
    m_locator.draw(pass);
}

void Root::setSize(const float* size)
{
    m_locator.setStyle(size[0], false, false);
}

QX::Vector3 Root::getSize()
{
    return QX::Vector3(m_locator.getScale(), 0.0f, 0.0f);
}

QX::Color Root::getColour(DrawModeBits flags)
{
    return JointDisplay::unghostedColour(*this, flags);
}

} // namespace Primitives
