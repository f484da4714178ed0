/*
 * Draws the inherited line, then a cone that ends at the line's length.
 */
#include "render/utility/Arrow.h"

#include "render/gl/GLMatrixPush.h"

#include <GL/gl.h>

namespace UtilityGraphics {

void Arrow::draw(unsigned pass)
{
    Line::draw(pass);
    const float length = getLength();
    GLMatrixPush push;
    // Length 10 puts the cone from 8 to 10.
    glTranslatef(0, 0, kHeadStart * length);
    gluCylinder(m_quadric.get(), kHeadRadius * length, 0.0, kHeadLength * length, kHeadSlices, 1);
}

} // namespace UtilityGraphics
