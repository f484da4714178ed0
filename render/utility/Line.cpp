/*
 * Draws one segment in whatever colour and transform GL currently holds.
 */
#include "render/utility/Line.h"

#include <GL/gl.h>

namespace UtilityGraphics {

void Line::draw(unsigned)
{
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3f(0, 0, m_length);
    glEnd();
}

} // namespace UtilityGraphics
