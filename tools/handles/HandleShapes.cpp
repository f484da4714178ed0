/*
 * Emits the lines, cones, cubes and arcs of the handle graphics in immediate mode. Colour, line
 * width and GL names come from the caller's current state. Shapes built along +Z or in the XY
 * plane reach another axis through turnToAxis(), which changes the caller's matrix, so callers
 * push it first.
 */
#include "tools/handles/HandleShapes.h"

#include <GL/gl.h>

#include <cmath>

namespace HandleShapes {

namespace {

constexpr float kQuarterTurn = 90.0f;
constexpr double kRadiansPerDegree = M_PI / 180.0;

} // namespace

void axisLine(int axis, float from, float to)
{
    float start[3] = {0.0f, 0.0f, 0.0f};
    float end[3] = {0.0f, 0.0f, 0.0f};
    start[axis] = from;
    end[axis] = to;
    glBegin(GL_LINES);
    glVertex3fv(start);
    glVertex3fv(end);
    glEnd();
}

// A quarter turn about Y takes +Z to +X, and a negative one about X takes +Z to +Y. Axis 2 needs
// no turn.
void turnToAxis(int axis)
{
    if (axis == 0)
        glRotatef(kQuarterTurn, 0.0f, 1.0f, 0.0f);
    else if (axis == 1)
        glRotatef(-kQuarterTurn, 1.0f, 0.0f, 0.0f);
}

void axisCone(GLUquadric* quadric, int axis, float base, float tip, float radius, int slices)
{
    glPushMatrix();
    turnToAxis(axis);
    glTranslatef(0.0f, 0.0f, base);
    if (tip >= base) {
        gluCylinder(quadric, radius, 0.0, tip - base, slices, 1);
    } else {
        // Pointing back: the tip lies before the base along the axis.
        glTranslatef(0.0f, 0.0f, tip - base);
        // gluCylinder takes no negative height, so the cone is built from its tip forwards. Base
        // -1.2 and tip -1.4 start at -1.4 and widen from 0 to the radius over 0.2.
        gluCylinder(quadric, 0.0, radius, base - tip, slices, 1);
    }
    glPopMatrix();
}

void cube(float h)
{
    static const float kNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Corners run counter-clockwise seen from outside, in agreement with the face normals; keep
    // both in step.
    static const float kCorners[6][4][3] = {
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
        {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
        {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
    };
    glBegin(GL_QUADS);
    for (int face = 0; face < 6; ++face) {
        glNormal3fv(kNormals[face]);
        for (const float* corner : kCorners[face])
            glVertex3f(corner[0] * h, corner[1] * h, corner[2] * h);
    }
    glEnd();
}

void circle(float radius, int segments)
{
    // The loop closes itself, so the first point is not repeated.
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < segments; ++i) {
        const double angle = 2.0 * M_PI * i / segments;
        glVertex3f(static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle)), 0.0f);
    }
    glEnd();
}

void arc(float centreX, float centreY, float radius, float fromDegrees, float toDegrees, int segments)
{
    glBegin(GL_LINE_STRIP);
    // An open strip needs both ends, hence segments + 1 points; segments must be at least 1
    // because it divides.
    for (int i = 0; i <= segments; ++i) {
        const double angle = (fromDegrees + (toDegrees - fromDegrees) * i / segments) * kRadiansPerDegree;
        glVertex3f(static_cast<float>(centreX + radius * std::sin(angle)),
            static_cast<float>(centreY + radius * std::cos(angle)), 0.0f);
    }
    glEnd();
}

} // namespace HandleShapes
