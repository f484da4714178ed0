/*
 * Draws the rotate rings and, when selecting, a disk that picks the trackball. The sphere must
 * come before the rings, since its depth is what hides their far halves. Each draw also stores the
 * radius that getRadius() then reports.
 */
#include "tools/handles/RotateHandleGraphic.h"

#include "tools/handles/HandleShapes.h"

#include <GL/gl.h>

namespace ToolGraphics {

RotateHandleGraphic::RotateHandleGraphic(Renderer& renderer)
    : HandleGraphic(renderer)
{
}

void RotateHandleGraphic::reset()
{
    HandleGraphic::reset();
    m_radius = 1.0f;
}

void RotateHandleGraphic::draw(int renderMode, ViewportRecord* viewport)
{
    const bool selecting = renderMode == GL_SELECT;
    const float i = m_intensity;
    m_radius = getSize();
    const float r = m_radius;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
    glLineWidth(getLineWidth());
    glMatrixMode(GL_MODELVIEW);

    if (!selecting) {
        glColor4f(1.0f, 1.0f, 1.0f, kAlpha);
        // Without a viewport an engaged trackball also takes the depth-only branch.
        if (m_pickedName == kTrackballName && viewport) {
            gluSphere(m_solid.get(), kSphereRadius * r, kSphereSlices, kSphereStacks);
        } else {
            // Depth only, into whichever buffer was being drawn before.
            GLint drawBuffer = GL_BACK;
            glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
            // No colour is written, but depth still is. The sphere's radius is 0.9 of the rings',
            // so their near halves stay in front.
            glDrawBuffer(GL_NONE);
            gluSphere(m_solid.get(), kSphereRadius * r, kSphereSlices, kSphereStacks);
            // The draw buffer is not among the attributes pushed above, so it is put back by hand.
            glDrawBuffer(static_cast<GLenum>(drawBuffer));
        }
    } else {
        glPushName(static_cast<GLuint>(kTrackballName));
        glPushMatrix();
        // Facing the screen, the disk covers the inside of the rings from any view direction.
        faceScreen();
        gluDisk(m_solid.get(), 0.0, r, kDiskSlices, 1);
        glPopMatrix();
        glPopName();
    }

    for (int axis = 0; axis < kAxisCount; ++axis) {
        glPushName(static_cast<GLuint>(axis));
        if (!selecting)
            setAxisColour(axis, m_pickedName == axis, kAlpha);
        glPushMatrix();
        // The circle lies about +Z, so turning +Z to the axis makes a ring about that axis.
        HandleShapes::turnToAxis(axis);
        HandleShapes::circle(r, kRingSegments);
        glPopMatrix();
        glPopName();
    }

    glPushName(static_cast<GLuint>(kViewRingName));
    if (!selecting)
        setPartColour(m_pickedName == kViewRingName, 0.0f, i, i, kAlpha);
    glPushMatrix();
    faceScreen();
    HandleShapes::circle(kViewRingRadius * r, kRingSegments);
    glPopMatrix();
    glPopName();

    glPopAttrib();
}

} // namespace ToolGraphics
