/*
 * Draws a centre cross and then, if there are major divisions, the major lines with the minor ones
 * between them. The setters only store what draw reads, and the colours are kept as pointers, so
 * they must outlive their use here.
 */
#include "render/utility/Grid.h"

#include "base/core/persist/Color.h"
#include "render/gl/AttribScope.h"
#include "render/gl/GLMatrixPush.h"

#include <GL/gl.h>

namespace UtilityGraphics {

namespace {

void applyColour(const QX::Color* colour)
{
    if (colour)
        glColor4f(colour->red, colour->green, colour->blue, colour->alpha);
}

// The line x = x across the depth and the line z = z across the width.
void crossLines(float x, float z, float halfWidth, float halfDepth)
{
    glVertex3f(x, 0, halfDepth);
    glVertex3f(x, 0, -halfDepth);
    glVertex3f(halfWidth, 0, z);
    glVertex3f(-halfWidth, 0, z);
}

} // namespace

void Grid::set(float width, float depth, unsigned majorDivisions, unsigned minorDivisions)
{
    m_width = width;
    m_depth = depth;
    m_majorDivisions = majorDivisions;
    m_minorDivisions = minorDivisions;
}

void Grid::setColours(const QX::Color* major, const QX::Color* minor)
{
    m_majorColour = major;
    m_minorColour = minor;
}

void Grid::draw(unsigned)
{
    const float w = m_width;
    const float d = m_depth;
    const unsigned n = m_majorDivisions;
    const unsigned m = m_minorDivisions;
    GLMatrixPush push;
    glTranslatef(0, kLift, 0);
    AttribScope lineAttributes(GL_LINE_BIT);
    glLineWidth(m_majorLineWidth);
    applyColour(m_majorColour);
    glBegin(GL_LINES);
    crossLines(0, 0, w / 2, d / 2);
    glEnd();
    // Changed between the batches, as GL accepts no line width inside one.
    glLineWidth(1.0f);
    if (n == 0)
        return; // no divisions to draw
    glBegin(GL_LINES);
    for (unsigned i = 0; i <= n; ++i) {
        // Runs from 0.5 down to -0.5, so n divisions take n + 1 lines.
        const float f = 0.5f - static_cast<float>(i) / n;
        applyColour(m_majorColour);
        crossLines(f * w, f * d, w / 2, d / 2);
        // No minor lines follow the last major one. With n = 4, m = 2 and w = 8, the minor line
        // after x = 4 is at 3.
        if (i < n && m > 1) {
            applyColour(m_minorColour);
            for (unsigned j = 1; j < m; ++j)
                crossLines(f * w - j * w / (n * m), f * d - j * d / (n * m), w / 2, d / 2);
        }
    }
    glEnd();
}

} // namespace UtilityGraphics
