/*
 * Draws three closed 16-point circles, one per coordinate plane, all in the first axis colour when
 * coloured.
 */
#include "render/utility/BallLocator.h"

#include "render/utility/AxisColours.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>

namespace UtilityGraphics {

void BallLocator::draw(unsigned)
{
    const float r = kRadiusFactor * getScale();
    if (isColoured())
        glColor3fv(AxisColours::kRgb[0]);
    for (int plane = 0; plane < 3; ++plane) {
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < kCirclePoints; ++i) {
            // Steps are 22.5 degrees: i = 4 gives 90, so s is r and c about 0. The loop closes
            // itself, so the first point is not repeated.
            const double angle = i * 2 * std::numbers::pi / kCirclePoints;
            const float s = r * static_cast<float>(std::sin(angle));
            const float c = r * static_cast<float>(std::cos(angle));
            if (plane == 0)
                glVertex3f(s, c, 0);
            else if (plane == 1)
                glVertex3f(0, s, c);
            else
                glVertex3f(s, 0, c);
        }
        glEnd();
    }
}

} // namespace UtilityGraphics
