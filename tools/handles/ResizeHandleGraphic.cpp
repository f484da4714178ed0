/*
 * Draws the resize manipulator in the layout that the style picks. draw() saves the GL state,
 * applies the displayed scale to the whole graphic and hands over to one of three layout methods.
 * Each of them pushes a GL name around every grabbable part and skips colours when selecting.
 * Solid end shapes go through moveToUnstretched(), so a drag moves them outwards without deforming
 * them.
 */
#include "tools/handles/ResizeHandleGraphic.h"

#include "tools/handles/HandleShapes.h"

#include <GL/gl.h>

namespace ToolGraphics {

namespace {

constexpr int kResizeZName = 2;
constexpr int kResizeYzName = 3;
constexpr int kResizeXzName = 4;
constexpr int kResizeXyName = 5;
constexpr int kResizeUniformName = 6;
constexpr float kResizeQuarterTurn = 90.0f;

} // namespace

ResizeHandleGraphic::ResizeHandleGraphic(Renderer& renderer)
    : HandleGraphic(renderer)
{
}

void ResizeHandleGraphic::reset()
{
    HandleGraphic::reset();
    m_displayedScale = QX::Vector3(1.0f, 1.0f, 1.0f);
}

void ResizeHandleGraphic::draw(int renderMode, ViewportRecord*)
{
    const bool colours = renderMode != GL_SELECT;
    const float s = getSize();
    // Also restores the thinner line width that the box and radial layouts set for their plane
    // figures.
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT);
    glLineWidth(getLineWidth());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Lengths below are in stretched units: with an X scale of 2, the X axis line ends at 2 * s.
    glScalef(m_displayedScale[0], m_displayedScale[1], m_displayedScale[2]);
    if (m_style == kBoxStyle)
        drawBox(renderMode, colours, s);
    else if (m_style == kRadialStyle)
        drawRadial(renderMode, colours, s);
    else
        drawSphereOrGeneric(renderMode, colours, s);
    glPopMatrix();
    glPopAttrib();
}

void ResizeHandleGraphic::moveToUnstretched(int axis, float distance)
{
    float offset[3] = {0.0f, 0.0f, 0.0f};
    offset[axis] = distance;
    glTranslatef(offset[0], offset[1], offset[2]);
    glScalef(1.0f / m_displayedScale[0], 1.0f / m_displayedScale[1], 1.0f / m_displayedScale[2]);
}

// Leaves the matrix moved to the far cap, so callers push and pop around it.
void ResizeHandleGraphic::capped(float s)
{
    // Centred on the current origin along +Z.
    const float length = kCylinderLength * s;
    const float radius = kCylinderRadius * s;
    glTranslatef(0.0f, 0.0f, -0.5f * length);
    gluCylinder(m_solid.get(), radius, radius, length, kCylinderSlices, 1);
    glPushMatrix();
    // The half turn makes the near cap face backwards, away from the body.
    glRotatef(2.0f * kResizeQuarterTurn, 1.0f, 0.0f, 0.0f);
    gluDisk(m_solid.get(), 0.0, radius, kCylinderSlices, 1);
    glPopMatrix();
    glTranslatef(0.0f, 0.0f, length);
    gluDisk(m_solid.get(), 0.0, radius, kCylinderSlices, 1);
}

// Drawn in the XY plane; callers rotate it for other planes. The arcs meet the ends of the
// diagonal: at 45 degrees the first reaches x = 0.15 * 0.707 = 0.106 and y = 0.788 + 0.106 =
// 0.894, in units of s.
void ResizeHandleGraphic::drawPlaneFigure(float s)
{
    glBegin(GL_LINES);
    glVertex3f(kDiagonalNear * s, kDiagonalFar * s, 0.0f);
    glVertex3f(kDiagonalFar * s, kDiagonalNear * s, 0.0f);
    glEnd();
    HandleShapes::arc(0.0f, kArcCentre * s, kArcRadius * s, 0.0f, kArcSplitDegrees, kArcSegments);
    HandleShapes::arc(kArcCentre * s, 0.0f, kArcRadius * s, kArcSplitDegrees, kResizeQuarterTurn, kArcSegments);
}

// The stretch moves the centre of the square but not its size, because drawFreeSquare() drops the
// scale after translating. At a uniform scale of 2 the centre goes from 0.15 to 0.3 and the half
// size stays 0.15.
void ResizeHandleGraphic::drawUniformSquare(int renderMode, bool colours, float s)
{
    glPushName(static_cast<GLuint>(kResizeUniformName));
    if (colours)
        setPartColour(m_pickedName == kResizeUniformName, m_intensity, 0.0f, m_intensity, kAlpha);
    drawFreeSquare(renderMode, kUniformCentre * s, kUniformHalfSize * s);
    glPopName();
}

void ResizeHandleGraphic::drawBox(int renderMode, bool colours, float s)
{
    const float i = m_intensity;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        glPushName(static_cast<GLuint>(axis));
        if (colours)
            setAxisColour(axis, isAxisEngaged(axis), kAlpha);
        HandleShapes::axisLine(axis, kAxisStart * s, s);
        glPushMatrix();
        // Centre 1.08 less half size 0.08 puts the inner face at 1.0, where the unstretched axis
        // line ends.
        moveToUnstretched(axis, kCubeCentre * s);
        HandleShapes::cube(kCubeHalfSize * s);
        glPopMatrix();
        glPopName();
    }

    glLineWidth(kPlaneLineWidth);
    for (int name = kResizeYzName; name <= kResizeXyName; ++name) {
        glPushName(static_cast<GLuint>(name));
        if (colours)
            setPartColour(m_pickedName == name, 0.0f, i, i, kAlpha);
        glPushMatrix();
        // The first turn takes X to Z and leaves Y, giving the YZ plane; the second takes Y to Z
        // and leaves X, giving XZ. XY needs none.
        if (name == kResizeYzName)
            glRotatef(-kResizeQuarterTurn, 0.0f, 1.0f, 0.0f);
        else if (name == kResizeXzName)
            glRotatef(kResizeQuarterTurn, 1.0f, 0.0f, 0.0f);
        drawPlaneFigure(s);
        glPopMatrix();
        glPopName();
    }

    drawUniformSquare(renderMode, colours, s);
}

void ResizeHandleGraphic::drawRadial(int renderMode, bool colours, float s)
{
    const float i = m_intensity;
    // The Z name is also its axis index, so it serves both the name stack and the axis helpers.
    glPushName(static_cast<GLuint>(kResizeZName));
    if (colours)
        setAxisColour(kResizeZName, isAxisEngaged(kResizeZName), kRadialZAlpha);
    HandleShapes::axisLine(kResizeZName, kAxisStart * s, s);
    glPushMatrix();
    moveToUnstretched(kResizeZName, kCylinderCentre * s);
    capped(s);
    glPopMatrix();
    glPopName();

    // One name spans both cylinders, the plane figure and the two axis lines, so a hit on any of
    // them picks XY.
    glPushName(static_cast<GLuint>(kResizeXyName));
    for (int axis = 0; axis < 2; ++axis) {
        if (colours)
            setAxisColour(axis, isAxisEngaged(axis), kAlpha);
        glPushMatrix();
        moveToUnstretched(axis, kCylinderCentre * s);
        // Turning comes after the move, whose offset is measured along the unturned axes.
        HandleShapes::turnToAxis(axis);
        capped(s);
        glPopMatrix();
    }
    if (colours)
        setPartColour(m_pickedName == kResizeXyName, 0.0f, i, i, kAlpha);
    glLineWidth(kPlaneLineWidth);
    drawPlaneFigure(s);
    HandleShapes::axisLine(0, kAxisStart * s, s);
    HandleShapes::axisLine(1, kAxisStart * s, s);
    glPopName();

    drawUniformSquare(renderMode, colours, s);
}

void ResizeHandleGraphic::drawSphereOrGeneric(int renderMode, bool colours, float s)
{
    // setStyle() does not check its value, so any style other than box, radial or sphere ends up
    // here as generic.
    const bool generic = m_style != kSphereStyle;
    // Generic parts stay grey even when picked.
    const bool engaged = !generic && m_pickedName == kResizeUniformName;
    const float i = m_intensity;
    const float shape = kEndShapeSize * s;
    glPushName(static_cast<GLuint>(kResizeUniformName));
    for (int axis = 0; axis < kAxisCount; ++axis) {
        if (colours) {
            if (generic)
                glColor4f(kGrey, kGrey, kGrey, kAlpha);
            else
                setAxisColour(axis, engaged, kAlpha);
        }
        glPushMatrix();
        moveToUnstretched(axis, kEndShapeCentre * s);
        // The sphere style puts a sphere on each axis; the generic one has a sphere on X, a
        // cylinder on Y and a cube on Z.
        if (!generic || axis == 0) {
            gluSphere(m_solid.get(), shape, kEndSphereSlices, kEndSphereStacks);
        } else if (axis == 1) {
            HandleShapes::turnToAxis(axis);
            // Starts half a length back, so the cylinder spans -shape to +shape about its centre.
            glTranslatef(0.0f, 0.0f, -shape);
            gluCylinder(m_solid.get(), shape, shape, 2.0f * shape, kCylinderSlices, 1);
            gluDisk(m_solid.get(), 0.0, shape, kCylinderSlices, 1);
            glTranslatef(0.0f, 0.0f, 2.0f * shape);
            gluDisk(m_solid.get(), 0.0, shape, kCylinderSlices, 1);
        } else {
            HandleShapes::cube(shape);
        }
        glPopMatrix();
    }
    if (colours) {
        if (generic)
            glColor4f(kGrey, kGrey, kGrey, kAlpha);
        else
            setPartColour(engaged, i, 0.0f, i, kAlpha);
    }
    for (int axis = 0; axis < kAxisCount; ++axis)
        HandleShapes::axisLine(axis, kAxisStart * s, s);
    drawFreeSquare(renderMode, kLargeSquareCentre * s, kLargeSquareHalfSize * s);
    glPopName();
}

} // namespace ToolGraphics
