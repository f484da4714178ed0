/*
 * Draws the force arrow while the graphic is dimmed, and nothing at full intensity or with the
 * strength part picked.
 */
#include "tools/handles/ForceApplicatorHandleGraphic.h"

#include "tools/handles/HandleShapes.h"

#include <GL/gl.h>

namespace ToolGraphics {

ForceApplicatorHandleGraphic::ForceApplicatorHandleGraphic(Renderer& renderer)
    : HandleGraphic(renderer)
{
}

void ForceApplicatorHandleGraphic::reset()
{
    HandleGraphic::reset();
    // Needs the base reset first, which sets the size factor to 1.
    m_strength = m_sizeFactor;
}

void ForceApplicatorHandleGraphic::draw(int, ViewportRecord*)
{
    if (m_intensity >= kFullIntensity || m_pickedName == kStrengthName)
        return;
    const float s = getSize();
    // Strength 1 and size 1 give -1.2; the two cones then share that base, with tips at -1.0 and
    // -1.4.
    const float end = -(m_strength + kShaftExtra * s);
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
    glLineWidth(getLineWidth());
    setPartColour(m_pickedName == kArrowName, kRed, kGreen, kBlue, kAlpha);
    HandleShapes::axisLine(0, 0.0f, end);

    glPushName(static_cast<GLuint>(kArrowName));
    const float radius = kDiamondRadius * s;
    const float length = kDiamondConeLength * s;
    HandleShapes::axisCone(m_solid.get(), 0, end, end + length, radius, kDiamondSlices);
    HandleShapes::axisCone(m_solid.get(), 0, end, end - length, radius, kDiamondSlices);
    glPopName();

    glPopAttrib();
}

} // namespace ToolGraphics
