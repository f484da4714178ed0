/*
 * Shows a joint as one locator, whose scale serves as the joint's size: initialise chooses it,
 * setSize replaces it and getSize reports it.
 */
#include "render/primitives/NullJoint.h"

#include "base/math/Vector3.h"
#include "render/gl/AttribScope.h"
#include "render/primitives/JointDisplay.h"

#include <GL/gl.h>

using namespace RenderGlobals;

namespace Primitives {

void NullJoint::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeBits(Overlay | Unlit, Opaque);
    // With p0 at 0 or below, or no geometry, the hinge size is used.
    m_locator.setStyle(JointDisplay::sizeOrHinge(geometry, properties), false, false);
}

void NullJoint::drawGeometry(unsigned pass)
{
    AttribScope lines(GL_LINE_BIT);
    glLineWidth(kLineWidth);
    m_locator.draw(pass);
}

void NullJoint::setSize(const float* size)
{
    // Takes size[0] as given, even when it is not positive.
    m_locator.setStyle(size[0], false, false);
}

QX::Vector3 NullJoint::getSize()
{
    return QX::Vector3(m_locator.getScale(), 0.0f, 0.0f);
}

QX::Color NullJoint::getColour(DrawModeBits flags)
{
    return JointDisplay::unghostedColour(*this, flags);
}

} // namespace Primitives
