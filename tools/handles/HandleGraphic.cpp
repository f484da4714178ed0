/*
 * Keeps the pick state, size and colours that the derived graphics draw with. A tool passes the GL
 * name it hit to select(), which stores the name and dims the intensity; the next draw reads both
 * through the colour helpers. deselect() and reset() return to full intensity.
 */
#include "tools/handles/HandleGraphic.h"

#include "scene/nodes/renderer/Renderer.h"

#include <GL/gl.h>

namespace {

constexpr float kEngagedRed = 1.0f;
constexpr float kEngagedGreen = 1.0f;
constexpr float kEngagedBlue = 0.0f;
constexpr int kYzPlaneName = 3;
constexpr int kXzPlaneName = 4;
constexpr int kXyPlaneName = 5;
constexpr int kFreeHandleName = 6;

} // namespace

HandleGraphic::HandleGraphic(Renderer& renderer)
    : m_renderer(renderer)
{
}

void HandleGraphic::reset()
{
    m_sizeFactor = 1.0f;
    m_viewScale = 1.0f;
    m_intensity = kFullIntensity;
    m_pickedName = kNoName;
}

void HandleGraphic::select(int name)
{
    if (name >= getFirstName() && name <= getLastName()) {
        m_pickedName = name;
        m_intensity = kEngagedDimming;
    } else {
        // After a valid pick, a name out of range leaves the graphic dimmed at 0.3 with no part
        // engaged.
        m_pickedName = kNoName;
    }
}

void HandleGraphic::deselect()
{
    m_pickedName = kNoName;
    m_intensity = kFullIntensity;
}

float HandleGraphic::getSize() const
{
    return m_renderer.getToolScale() * m_viewScale * m_sizeFactor;
}

float HandleGraphic::getLineWidth() const
{
    return m_renderer.getToolLineWidth();
}

void HandleGraphic::setEngagedColour(float alpha)
{
    glColor4f(kEngagedRed, kEngagedGreen, kEngagedBlue, alpha);
}

void HandleGraphic::setPartColour(bool engaged, float r, float g, float b, float alpha)
{
    if (engaged)
        setEngagedColour(alpha);
    else
        glColor4f(r, g, b, alpha);
}

void HandleGraphic::faceScreen()
{
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // GL matrices are column-major, so elements 12 to 14, the translation, stay. Any scale goes
    // with the rotation.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            modelview[column * 4 + row] = column == row ? 1.0f : 0.0f;
    glLoadMatrixf(modelview);
}

void HandleGraphic::setAxisColour(int axis, bool engaged, float alpha) const
{
    const float i = m_intensity;
    setPartColour(engaged, axis == 0 ? i : 0.0f, axis == 1 ? i : 0.0f, axis == 2 ? i : 0.0f, alpha);
}

bool HandleGraphic::isAxisEngaged(int axis) const
{
    // With name 3 picked, axes 1 and 2 are engaged and axis 0 is not. kNoName is -1 and so matches
    // no axis.
    switch (m_pickedName) {
    case kFreeHandleName:
        return true;
    case kYzPlaneName:
        return axis != 0;
    case kXzPlaneName:
        return axis != 1;
    case kXyPlaneName:
        return axis != 2;
    default:
        return m_pickedName == axis;
    }
}

void HandleGraphic::drawFreeSquare(int renderMode, float centre, float halfSize)
{
    glPushAttrib(GL_POLYGON_BIT);
    // Filled when selecting so that a hit inside the square counts, not just one on its outline.
    glPolygonMode(GL_FRONT_AND_BACK, renderMode == GL_SELECT ? GL_FILL : GL_LINE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(centre, centre, centre);
    // Must follow the translation, which still uses the rotated axes to place the centre.
    faceScreen();
    glBegin(GL_QUADS);
    glVertex3f(-halfSize, -halfSize, 0.0f);
    glVertex3f(halfSize, -halfSize, 0.0f);
    glVertex3f(halfSize, halfSize, 0.0f);
    glVertex3f(-halfSize, halfSize, 0.0f);
    glEnd();
    glPopMatrix();
    glPopAttrib();
}
