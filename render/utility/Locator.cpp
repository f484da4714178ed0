#include "render/utility/Locator.h"

#include "render/gl/GLMatrixPush.h"

#include <GL/gl.h>

namespace UtilityGraphics {

void Locator::draw(unsigned)
{
    GLMatrixPush push;
    // Keep the position, drop the rotation and scale: the marker faces the
    // viewer at its own size.
    float matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            matrix[column * 4 + row] = column == row ? 1.0f : 0.0f;
    glLoadMatrixf(matrix);
    glScalef(m_size, m_size, m_size);
    GLUquadric* quadric = m_quadric.get();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluDisk(quadric, 0.0, kDotRadius, kSlices, 1);
    gluDisk(quadric, kRingInnerRadius, kRingOuterRadius, kSlices, kRingLoops);
    gluQuadricDrawStyle(quadric, GLU_LINE);
    gluDisk(quadric, kCircleRadius, kCircleRadius, kSlices, 1);
}

} // namespace UtilityGraphics
