/*
 * Draws a filled square centred on the origin, so size 2 spans -1 to 1.
 */
#include "render/utility/Plane.h"

#include "render/gl/AttribScope.h"

#include <GL/gl.h>

namespace UtilityGraphics {

void Plane::draw(unsigned)
{
    AttribScope attributes(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // With culling on, one side of the square could vanish.
    glDisable(GL_CULL_FACE);
    const float h = m_size / 2;
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glVertex3f(h, h, 0);
    glVertex3f(h, -h, 0);
    glVertex3f(-h, -h, 0);
    glVertex3f(-h, h, 0);
    glEnd();
}

} // namespace UtilityGraphics
