/*
 * Draws a camera's view volume as the four sides between a near and a far rectangle, unlit, in
 * wireframe and left out of picking. The lens values are read from the geometry at every draw, so
 * changed parameters show without a new set-up.
 */
#include "render/primitives/CameraFrustum.h"

#include "scene/nodes/tree/Geometry.h"

#include <GL/gl.h>

namespace Primitives {

void CameraFrustum::initialise(Geometry* geometry, RenderProperties* properties, RenderObjectOwner* owner)
{
    RenderObject::initialise(geometry, properties, owner);
    setDrawModeFlag(RenderGlobals::Wireframe, true);
    setDrawModeFlag(RenderGlobals::Unlit, true);
    setDrawModeFlag(RenderGlobals::Pickable, false);
}

void CameraFrustum::drawGeometry(unsigned pass)
{
    Geometry* geometry = getGeometry();
    if (!geometry || pass == RenderGlobals::Pickable)
        return;
    const float focalLength = geometry->getParam(0);
    const float horizontalAperture = geometry->getParam(1);
    const float verticalAperture = geometry->getParam(2);
    const float nearDistance = geometry->getParam(3);
    const float farDistance = geometry->getParam(4);
    const float squeeze = geometry->getParam(5);

    // Half the width per unit of distance, before the squeeze.
    const float t = kApertureScale * horizontalAperture / focalLength;
    // A zero vertical aperture counts as no aspect, not an infinite one.
    float aspect = verticalAperture != 0.0f ? horizontalAperture / verticalAperture : 0.0f;
    // Written as a negation so that a NaN ratio falls back to the minimum too, along with zero and
    // negative ones.
    if (!(aspect > 0.0f))
        aspect = kMinAspect;
    // The squeeze widens only the horizontal extent. Apertures of 2 and 1 give an aspect of 2, so
    // the height is half the unsqueezed width.
    const float nearW = t * nearDistance * squeeze;
    const float nearH = t * nearDistance / aspect;
    const float farW = t * farDistance * squeeze;
    const float farH = t * farDistance / aspect;

    // Around the four sides, near then far at each corner, and back to the
    // first corner.
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < kStripVertexCount / 2; ++i) {
        const float* c = corners[i % 4];
        // The camera looks along -Z, hence the negated distances.
        glVertex3f(c[0] * nearW, c[1] * nearH, -nearDistance);
        glVertex3f(c[0] * farW, c[1] * farH, -farDistance);
    }
    glEnd();
}

} // namespace Primitives
