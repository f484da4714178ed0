#include "render/utility/CubeLocator.h"

#include <GL/gl.h>

#include <initializer_list>

namespace UtilityGraphics {

void CubeLocator::draw(unsigned)
{
    const float h = kHalfSize * getScale();
    glBegin(GL_LINES);
    // Along each axis, the four edges at the corners of the other two.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (float su : {-h, h})
            for (float sv : {-h, h}) {
                float from[3], to[3];
                from[axis] = -h;
                to[axis] = h;
                from[u] = to[u] = su;
                from[v] = to[v] = sv;
                glVertex3fv(from);
                glVertex3fv(to);
            }
    }
    glEnd();
}

} // namespace UtilityGraphics
