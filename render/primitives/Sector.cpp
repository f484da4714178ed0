#include "render/primitives/Sector.h"

#include "base/math/Vector3.h"

#include <GL/gl.h>

#include <cmath>

namespace Primitives {

namespace {

QX::Vector3 rim(float r, float a, float z)
{
    return QX::Vector3(r * std::sin(a), r * std::cos(a), z);
}

void vertex(const QX::Vector3& v)
{
    glVertex3fv(v.data());
}

// The flat face from the axis out to the rim at angle a; its normal points
// to the side of the given sign, across the sweep.
void endFace(float r, float h, float a, float side)
{
    glBegin(GL_QUADS);
    glNormal3f(-side * std::cos(a), side * std::sin(a), 0.0f);
    glVertex3f(0.0f, 0.0f, -h);
    glVertex3f(0.0f, 0.0f, h);
    vertex(rim(r, a, h));
    vertex(rim(r, a, -h));
    glEnd();
}

} // namespace

void Sector::draw(GLUquadric* quadric, float r, float th, float a0, float s, int n)
{
    const float h = th / 2;
    endFace(r, h, a0, 1.0f);
    if (s != 0.0f) {
        const float step = s / n;
        glBegin(GL_QUAD_STRIP);
        for (int i = 0; i <= n; ++i) {
            const float a = a0 + i * step;
            // Across the chord of the neighbouring rim points, out of the sector.
            const QX::Vector3 chord = rim(r, a + step, 0.0f) - rim(r, a - step, 0.0f);
            QX::Vector3 normal = QX::Vector3(0.0f, 0.0f, 1.0f).cross(chord);
            glNormal3fv(normal.normalize().data());
            vertex(rim(r, a, -h));
            vertex(rim(r, a, h));
        }
        glEnd();
    }
    endFace(r, h, a0 + s, -1.0f);
    if (s != 0.0f) {
        const double start = a0 * kDegreesPerRadian;
        const double sweep = s * kDegreesPerRadian;
        glTranslatef(0.0f, 0.0f, h);
        gluQuadricOrientation(quadric, GLU_OUTSIDE);
        gluPartialDisk(quadric, 0.0, r, n, 1, start, sweep);
        glTranslatef(0.0f, 0.0f, -th);
        gluQuadricOrientation(quadric, GLU_INSIDE);
        gluPartialDisk(quadric, 0.0, r, n, 1, start, sweep);
    }
}

} // namespace Primitives
