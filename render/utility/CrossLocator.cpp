/*
 * Draws one line per axis, centred on the origin.
 */
#include "render/utility/CrossLocator.h"

#include "render/utility/AxisColours.h"

#include <GL/gl.h>

namespace UtilityGraphics {

void CrossLocator::draw(unsigned)
{
    const float half = getScale() / 2;
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        if (isColoured())
            glColor3fv(AxisColours::kRgb[axis]);
        float from[3] = {0, 0, 0};
        float to[3] = {0, 0, 0};
        // Scale 1 runs from -0.5 to 0.5, so the whole line, not each half, has length scale.
        from[axis] = -half;
        to[axis] = half;
        glVertex3fv(from);
        glVertex3fv(to);
    }
    glEnd();
}

} // namespace UtilityGraphics
