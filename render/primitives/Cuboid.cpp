/*
 * Draws a box from two tables: corner signs, scaled by the shape's three sizes into m_corners, and
 * faces that index those corners. The corners are worked out afresh on every draw, so a changed
 * size shows at the next one. Without a geometry nothing is drawn.
 */
#include "render/primitives/Cuboid.h"

#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

namespace Primitives {

namespace {

// Corner signs (x, y, z), in corner order.
constexpr float kCornerSigns[Cuboid::kCornerCount][3] = {
    {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1},
};

// The corners run counter-clockwise seen from outside, so the winding agrees with the normal; a
// new order must keep that.
struct Face {
    float normal[3];
    int corners[4];
};

// +Z, +Y, -Y, -Z, +X, -X; each face's corners take the texture coordinates
// (0,0), (1,0), (1,1), (0,1) in this order.
constexpr Face kFaces[Cuboid::kFaceCount] = {
    {{0, 0, 1}, {3, 2, 1, 0}},  {{0, 1, 0}, {0, 1, 5, 4}},  {{0, -1, 0}, {7, 6, 2, 3}},
    {{0, 0, -1}, {6, 7, 4, 5}}, {{1, 0, 0}, {2, 6, 5, 1}},  {{-1, 0, 0}, {7, 3, 0, 4}},
};

constexpr float kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

} // namespace

void Cuboid::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeFlag(RenderGlobals::Strobe, true);
}

void Cuboid::drawGeometry(unsigned)
{
    Geometry* geometry = getGeometry();
    if (!geometry)
        return;
    // Sizes 2, 4, 6 put corner 0, with signs (-1, 1, 1), at (-1, 2, 3).
    for (int i = 0; i < kCornerCount; ++i)
        m_corners[i].set(0.5f * kCornerSigns[i][0] * geometry->getParam(0),
                         0.5f * kCornerSigns[i][1] * geometry->getParam(1),
                         0.5f * kCornerSigns[i][2] * geometry->getParam(2));
    glBegin(GL_QUADS);
    for (const Face& face : kFaces) {
        glNormal3fv(face.normal);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(kTexCoords[k]);
            glVertex3fv(m_corners[face.corners[k]].data());
        }
    }
    glEnd();
}

} // namespace Primitives
