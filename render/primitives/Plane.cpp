/*
 * Draws a unit square centred on the origin, stretched by the first and third parameters; the
 * second is not read.
 */
#include "render/primitives/Plane.h"

#include "render/gl/GLMatrixPush.h"
#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

namespace Primitives {

void Plane::drawGeometry(unsigned)
{
    Geometry* geometry = getGeometry();
    if (!geometry)
        return;
    GLMatrixPush push;
    glEnable(GL_NORMALIZE);
    // With p0 = 4 and p2 = 2 the corners lie at x = -2 and 2, y = -1 and 1.
    glScalef(geometry->getParam(0), geometry->getParam(2), 0.0f);
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-0.5f, -0.5f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(0.5f, -0.5f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(0.5f, 0.5f, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-0.5f, 0.5f, 0.0f);
    glEnd();
    glDisable(GL_NORMALIZE);
}

} // namespace Primitives
