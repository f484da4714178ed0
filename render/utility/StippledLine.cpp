/*
 * Draws the line by Line::draw with stippling switched on, the line state held in an attribute
 * scope.
 */
#include "render/utility/StippledLine.h"

#include "render/gl/AttribScope.h"

#include <GL/gl.h>

namespace UtilityGraphics {

void StippledLine::draw(unsigned pass)
{
    AttribScope lineAttributes(GL_LINE_BIT);
    glLineStipple(kStippleFactor, kStipplePattern);
    glEnable(GL_LINE_STIPPLE);
    Line::draw(pass);
    glDisable(GL_LINE_STIPPLE);
}

} // namespace UtilityGraphics
