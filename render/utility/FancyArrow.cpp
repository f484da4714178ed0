/*
 * Draws the arrow from its tip as two cones in a row, each closed by a disk at its wide end.
 */
#include "render/utility/FancyArrow.h"

#include "render/gl/GLMatrixPush.h"

#include <GL/gl.h>

namespace UtilityGraphics {

void FancyArrow::set(float length, float headRadius, float tailRadius)
{
    m_length = length;
    m_headRadius = headRadius;
    m_tailRadius = tailRadius;
}

void FancyArrow::set(float length, float headRadius, float tailRadius, int slices)
{
    set(length, headRadius, tailRadius);
    m_slices = slices;
}

void FancyArrow::draw(unsigned)
{
    GLUquadric* quadric = m_quadric.get();
    gluCylinder(quadric, 0.0, m_headRadius, kHeadShare * m_length, m_slices, 1);
    GLMatrixPush push;
    glTranslatef(0, 0, kHeadShare * m_length);
    gluDisk(quadric, 0.0, m_headRadius, m_slices, 1);
    gluCylinder(quadric, 0.0, m_tailRadius, kTailShare * m_length, m_slices, 1);
    // Adds to the shift already made: for length 1, 0.33 + 0.67 puts the last disk at z = 1, the
    // arrow's full length.
    glTranslatef(0, 0, kTailShare * m_length);
    gluDisk(quadric, 0.0, m_tailRadius, m_slices, 1);
}

} // namespace UtilityGraphics
