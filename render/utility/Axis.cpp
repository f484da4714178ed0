/*
 * Draws three axis lines in one GL batch and then, if labelled, a letter at each tip, using the
 * length and switches stored by setStyle.
 */
#include "render/utility/Axis.h"

#include "render/materials/Font.h"
#include "render/gl/GLMatrixPush.h"
#include "render/utility/AxisColours.h"

#include <GL/gl.h>

namespace UtilityGraphics {

namespace {

constexpr const char* kAxisLabels[3] = {"X", "Y", "Z"};

} // namespace

void Axis::setStyle(float scale, bool labelled, bool coloured)
{
    m_scale = scale;
    m_labelled = labelled;
    m_coloured = coloured;
}

void Axis::draw(unsigned)
{
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        if (m_coloured)
            glColor3fv(AxisColours::kRgb[axis]);
        float end[3] = {0, 0, 0};
        end[axis] = m_scale;
        glVertex3f(0, 0, 0);
        glVertex3fv(end);
    }
    glEnd();
    if (!m_labelled)
        return;
    // The labels need a loop of their own, since GL allows no matrix or raster position calls
    // between glBegin and glEnd.
    const Font font;
    for (int axis = 0; axis < 3; ++axis) {
        GLMatrixPush push;
        if (m_coloured)
            glColor3fv(AxisColours::kRgb[axis]);
        float end[3] = {0, 0, 0};
        end[axis] = m_scale;
        glTranslatef(end[0], end[1], end[2]);
        // The raster position captures the current colour, so the colour has to be set before it.
        glRasterPos2f(0, 0);
        font.print("%s", kAxisLabels[axis]);
    }
}

} // namespace UtilityGraphics
