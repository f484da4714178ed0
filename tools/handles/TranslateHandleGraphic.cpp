/*
 * Draws the move manipulator in immediate-mode OpenGL, each part inside its own glPushName and
 * glPopName pair. One routine serves both display and GL_SELECT, and the select pass leaves out
 * the colours. The names pushed are the ones later compared with m_pickedName to highlight a part.
 */
#include "tools/handles/TranslateHandleGraphic.h"

#include "tools/handles/HandleShapes.h"

#include <GL/gl.h>

namespace ToolGraphics {

TranslateHandleGraphic::TranslateHandleGraphic(Renderer& renderer)
    : HandleGraphic(renderer)
{
}

void TranslateHandleGraphic::reset()
{
    HandleGraphic::reset();
    m_drawCones = true;
}

void TranslateHandleGraphic::draw(int renderMode, ViewportRecord*)
{
    const bool colours = renderMode != GL_SELECT;
    const float s = getSize();
    const float i = m_intensity;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
    glLineWidth(getLineWidth());

    for (int axis = 0; axis < kAxisCount; ++axis) {
        glPushName(static_cast<GLuint>(axis));
        if (colours)
            setAxisColour(axis, isAxisEngaged(axis), kAlpha);
        HandleShapes::axisLine(axis, kAxisStart * s, s);
        // The cone is drawn under the same name as its line, so a hit on either one means the same
        // axis.
        if (m_drawCones)
            HandleShapes::axisCone(m_solid.get(), axis, s, kConeTip * s, kConeRadius * s, kConeSlices);
        glPopName();
    }

    glLineWidth(kPlaneLineWidth);
    const float p = kPlaneCorner * s;
    // The row order must follow the plane names: row 0 keeps x at 0 and is pushed as 3 (YZ), row 1
    // as 4, row 2 as 5.
    const float corners[3][3][3] = {
        {{0, p, 0}, {0, p, p}, {0, 0, p}},
        {{p, 0, 0}, {p, 0, p}, {0, 0, p}},
        {{p, 0, 0}, {p, p, 0}, {0, p, 0}},
    };
    for (int plane = 0; plane < kAxisCount; ++plane) {
        const int name = kYzPlaneName + plane;
        glPushName(static_cast<GLuint>(name));
        if (colours)
            setPartColour(m_pickedName == name, 0.0f, i, i, kAlpha);
        glBegin(GL_LINE_STRIP);
        for (const float* corner : corners[plane])
            glVertex3fv(corner);
        glEnd();
        glPopName();
    }

    glPushName(static_cast<GLuint>(kFreeName));
    if (colours)
        setPartColour(m_pickedName == kFreeName, i, 0.0f, i, kAlpha);
    drawFreeSquare(renderMode, kFreeCentre * s, kFreeHalfSize * s);
    glPopName();

    glPopAttrib();
}

} // namespace ToolGraphics
