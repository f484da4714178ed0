/*
 * Draws the range between two hinge limits as a sector. Its length and segment count are fixed at
 * initialise, while the limits are read from the geometry at each draw. Without properties the
 * default segment count and hinge size apply.
 */
#include "render/primitives/HingeLimit.h"

#include "render/gl/GLMatrixPush.h"
#include "render/renderer/RenderProperties.h"
#include "render/primitives/JointDisplay.h"
#include "render/primitives/Sector.h"
#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

using namespace RenderGlobals;

namespace Primitives {

void HingeLimit::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeBits(Overlay, Strobe);
    m_segments = properties ? properties->swingLimitSlices : RenderProperties::kDefaultSwingLimitSlices;
    // A hinge size of 2 gives a length of 1.5 and, when drawn, a thickness of 0.075.
    m_length = kLengthShare * JointDisplay::hingeSize(properties);
}

bool HingeLimit::update(RenderableTypes shownTypes)
{
    return updateLeavingGeometryDirty(shownTypes);
}

QX::Color HingeLimit::getColour(DrawModeBits flags)
{
    return JointDisplay::unghostedColour(*this, flags);
}

void HingeLimit::drawGeometry(unsigned)
{
    Geometry* geometry = getGeometry();
    if (!geometry)
        return;
    const float lower = geometry->getParam(0);
    GLMatrixPush push;
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    // The sector takes a start and a sweep, not two ends: limits -30 and 45 pass -30 and 75.
    Sector::draw(m_quadric.get(), m_length, kThicknessShare * m_length, lower, geometry->getParam(1) - lower,
                 m_segments);
}

} // namespace Primitives
