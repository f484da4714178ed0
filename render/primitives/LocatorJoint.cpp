/*
 * Sets up, sizes and draws a joint that is a single locator. The locator itself holds the size:
 * initialise and setSize write it through setStyle, and getSize reads it back.
 */
#include "render/primitives/LocatorJoint.h"

#include "base/math/Vector3.h"
#include "render/gl/AttribScope.h"
#include "render/primitives/JointDisplay.h"
#include "render/utility/BallLocator.h"
#include "render/utility/CubeLocator.h"

#include <GL/gl.h>

namespace Primitives {

template <typename Locator>
void LocatorJoint<Locator>::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    // The base initialise runs first, so these bits are applied on top of what it sets.
    setDrawModeBits(RenderGlobals::Overlay | RenderGlobals::Unlit, RenderGlobals::Opaque);
    m_locator.setStyle(JointDisplay::sizeOrHinge(geometry, properties), false, false);
}

template <typename Locator>
void LocatorJoint<Locator>::drawGeometry(unsigned pass)
{
    AttribScope lines(GL_LINE_BIT);
    glLineWidth(kLineWidth);
    m_locator.draw(pass);
}

template <typename Locator>
void LocatorJoint<Locator>::setSize(const float* size)
{
    // Only size[0] is read, and unlike in initialise there is no fallback to the hinge size for
    // zero or less.
    m_locator.setStyle(size[0], false, false);
}

template <typename Locator>
QX::Vector3 LocatorJoint<Locator>::getSize()
{
    return QX::Vector3(m_locator.getScale(), 0.0f, 0.0f);
}

template <typename Locator>
QX::Color LocatorJoint<Locator>::getColour(DrawModeBits flags)
{
    return JointDisplay::unghostedColour(*this, flags);
}

// The root's ball and the null joint's cube.
template class LocatorJoint<UtilityGraphics::BallLocator>;
// The member bodies live in this source file, so a further locator type needs its own
// instantiation here or its users fail to link.
template class LocatorJoint<UtilityGraphics::CubeLocator>;

} // namespace Primitives
