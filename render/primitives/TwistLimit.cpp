/*
 * Draws the twist range as a thick sector, symmetric about its zero angle, reusing the swing
 * limit's setup and segment count.
 */
#include "render/primitives/TwistLimit.h"

#include "render/gl/GLMatrixPush.h"
#include "render/primitives/JointDisplay.h"
#include "render/primitives/Sector.h"
#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

#include <algorithm>

namespace Primitives {

void TwistLimit::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    SwingLimit::initialise(geometry, properties, owner);
    // Replaces the length the base has just set, so it must come second.
    m_length = kLengthShare * JointDisplay::hingeSize(properties);
}

float TwistLimit::halfSweep(float limit)
{
    const float t = limit / 2;
    // Written so that a NaN fails the test and gives 0.
    if (!(t > 0.0f))
        return 0.0f;
    return std::min(t, kMaxHalfSweep);
}

void TwistLimit::drawGeometry(unsigned)
{
    Geometry* geometry = getGeometry();
    if (!geometry)
        return;
    const float t = halfSweep(geometry->getParam(0));
    // Also takes back the shift along the axis that Sector::draw leaves behind.
    GLMatrixPush push;
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    // A limit of 1.5 gives t = 0.75, a sweep from -0.75 to 0.75.
    Sector::draw(m_quadric.get(), m_length, kThicknessShare * m_length, -t, 2 * t, m_segments);
}

} // namespace Primitives
