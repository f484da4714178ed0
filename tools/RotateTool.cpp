/*
 * Turns left-button drags into small rotations of the selection about a centre point, and lets the
 * user move that centre. onPicked engages a part of one of two graphics; mouseMove then hands each
 * move to rotateStep or, in centre mode, to centreStep. Both steps work from the previous cursor
 * point to the current one, so a drag is the sum of its steps. m_rotationCentre and the origin of
 * m_handleFrame have to stay equal, because projection, flattening and drawing mix the two;
 * syncHandleToClient and centreStep restore that equality.
 */
#include "tools/RotateTool.h"

#include "base/math/Quat.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ToolClient.h"
#include "tools/ToolNumbers.h"
#include "tools/cameras/Camera.h"
#include "tools/handles/HandleFrame.h"
#include "tools/handles/HandleFrameScope.h"

#include <GL/gl.h>

using ToolGraphics::RotateHandleGraphic;

namespace {

// Lighting off for the rings' drawing, back on afterwards if it was on.
class RotateToolUnlitScope {
public:
    RotateToolUnlitScope() : m_lit(glIsEnabled(GL_LIGHTING) == GL_TRUE)
    {
        if (m_lit)
            glDisable(GL_LIGHTING);
    }
    ~RotateToolUnlitScope()
    {
        if (m_lit)
            glEnable(GL_LIGHTING);
    }
    // A copy would have its own destructor, which could switch lighting back on while the first
    // scope still needs it off.
    RotateToolUnlitScope(const RotateToolUnlitScope&) = delete;
    RotateToolUnlitScope& operator=(const RotateToolUnlitScope&) = delete;

private:
    bool m_lit;
};

// The unit direction from the centre to the point; zero stays zero.
QX::Vector3 rotateToolDirection(const QX::Vector4& point, const QX::Vector4& centre)
{
    const QX::Vector4 d = point - centre;
    QX::Vector3 direction(d[0], d[1], d[2]);
    direction.normalize();
    return direction;
}

} // namespace

RotateTool::RotateTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input)
    : Tool(viewports, input)
    , m_rotationGraphic(renderer)
    , m_centreGraphic(renderer)
{
    m_centreGraphic.setSizeFactor(kCentreSizeFactor);
}

int RotateTool::getType()
{
    return ToolNumbers::kRotate;
}

// Either graphic counts, whatever the mode. syncHandleToClient relies on this to hold the centre
// still during a drag.
bool RotateTool::isHandleEngaged()
{
    return m_rotationGraphic.getPickedName() != HandleGraphic::kNoName
        || m_centreGraphic.getPickedName() != HandleGraphic::kNoName;
}

bool RotateTool::passesClickToSelection()
{
    return m_rotationGraphic.getPickedName() == RotateHandleGraphic::kTrackballName;
}

void RotateTool::syncHandleToClient()
{
    Tool::syncHandleToClient();
    // With nothing holding the centre, it is taken from the frame just fetched. Otherwise the
    // stored centre overwrites the origin of both frames, and m_keepCentre is used up: it protects
    // the centre for one sync.
    if (!m_centreMode && !m_keepCentre && !isHandleEngaged()) {
        m_rotationCentre = HandleFrame::origin(m_handleFrame);
    } else {
        HandleFrame::setOrigin(m_handleFrame, m_rotationCentre);
        HandleFrame::setOrigin(m_dragStartFrame, m_rotationCentre);
        m_keepCentre = false;
    }
    // Runs after the origin is settled, on both frames, so the ring axes that rotateStep reads
    // from m_handleFrame are the world's.
    if (m_client && !m_client->isLocalCoordinates()) {
        HandleFrame::clearRotation(m_handleFrame);
        HandleFrame::clearRotation(m_dragStartFrame);
    }
}

void RotateTool::onPicked(MousePoint, int handleName)
{
    if (handleName == kLeaveCentreName) {
        m_centreMode = false;
        syncHandleToClient();
        return;
    }
    if (m_centreMode) {
        m_centreGraphic.select(handleName);
        return;
    }
    // Selected before the sync: an engaged handle makes syncHandleToClient keep the current centre
    // instead of taking the client's origin, so a centre placed earlier survives the grab.
    m_rotationGraphic.select(handleName);
    syncHandleToClient();
}

int RotateTool::mouseMove(MousePoint previous, MousePoint current, int flags)
{
    if ((flags & platform::ui::MouseKeyFlags::kLeft) == 0)
        return 0;
    if (m_centreMode)
        return m_centreGraphic.getPickedName() == HandleGraphic::kNoName ? 0 : centreStep(previous, current, flags);
    return m_rotationGraphic.getPickedName() == HandleGraphic::kNoName ? 0 : rotateStep(previous, current);
}

// If the first point fails, the second is not tried and its output stays as it was, so on false
// the caller has to compute both points anew.
bool RotateTool::projectOntoRing(const Camera& camera, int axis, MousePoint previous, MousePoint current,
                                 QX::Vector4& from, QX::Vector4& to) const
{
    const QX::Vector4 normal = HandleFrame::axis(m_handleFrame, axis);
    return camera.screenToPlane(toActiveViewportPixel(previous), m_rotationCentre, normal, from, kRingTolerance)
        && camera.screenToPlane(toActiveViewportPixel(current), m_rotationCentre, normal, to, kRingTolerance);
}

int RotateTool::rotateStep(MousePoint previous, MousePoint current)
{
    const Camera* camera = getActiveCamera();
    if (!camera)
        return 1;
    const int name = m_rotationGraphic.getPickedName();
    const QX::Vector4 centre = m_rotationCentre;
    const float radius = m_rotationGraphic.getRadius();
    const ViewportPixel s0 = toActiveViewportPixel(previous);
    const ViewportPixel s1 = toActiveViewportPixel(current);
    QX::Vector4 p0;
    QX::Vector4 p1;
    if (name == RotateHandleGraphic::kTrackballName) {
        p0 = camera->screenToSphere(s0, radius, centre);
        p1 = camera->screenToSphere(s1, radius, centre);
    } else if (name == RotateHandleGraphic::kViewRingName) {
        p0 = camera->screenToViewPlane(s0, centre);
        p1 = camera->screenToViewPlane(s1, centre);
    } else if (!projectOntoRing(*camera, name, previous, current, p0, p1)) {
        // Edge-on: the trackball's points, flattened onto the ring's plane,
        // so the turn stays about the ring's own axis.
        p0 = camera->screenToSphere(s0, radius, centre);
        // Both points are replaced even if one had reached the plane. Mixing a plane point with a
        // sphere point would make the step jump.
        p1 = camera->screenToSphere(s1, radius, centre);
        for (QX::Vector4* point : {&p0, &p1}) {
            QX::Vector4 local = HandleFrame::toLocal(m_handleFrame, *point);
            // For the ring axes the name doubles as the component index. With name 0, a local
            // point (0.3, 0.8, 0.5) becomes (0, 0.8, 0.5); both directions then lie in the local
            // yz plane, and the turn between them is about x.
            local[name] = 0.0f;
            *point = HandleFrame::toWorld(m_handleFrame, local);
        }
    }
    QX::Vector3 axis;
    float angle = 0.0f;
    QX::Quat::fromVectorPair(rotateToolDirection(p0, centre), rotateToolDirection(p1, centre), axis, angle);
    // A cursor on the centre gives no direction and so no axis to turn
    // about: nothing turns.
    if (angle == 0.0f || axis == QX::Vector3())
        return 1;
    // The handle turns by the same axis, centre and angle that the client receives, so the rings
    // keep up with the selection without a sync. The axis has w 0 because it is a direction, not a
    // point.
    m_handleFrame.rotateAbout(QX::Vector4(axis[0], axis[1], axis[2], 0.0f), centre, angle);
    if (m_client)
        m_client->rotateSelection(axis, QX::Vector3(centre[0], centre[1], centre[2]), angle);
    return 1;
}

int RotateTool::centreStep(MousePoint previous, MousePoint current, int flags)
{
    const Camera* camera = getActiveCamera();
    if (!camera)
        return 1;
    // The cursor's movement arrives in the handle's own axes, so a constraint comes down to
    // clearing components. Dragging axis 1 with (2, 3, 1) moves the centre by (0, 3, 0), or with
    // Ctrl by (2, 0, 1). Plane parts skip this and keep the whole movement.
    QX::Vector4 d = camera->screenDeltaToLocal(current.x - previous.x, current.y - previous.y, m_handleFrame);
    const int name = m_centreGraphic.getPickedName();
    if (name < ToolGraphics::TranslateHandleGraphic::kYzPlaneName) {
        if ((flags & platform::ui::MouseKeyFlags::kControl) != 0) {
            // Across the axis.
            d[name] = 0.0f;
        } else {
            // Along it.
            const float along = d[name];
            d = QX::Vector4();
            d[name] = along;
        }
    }
    // With w 0 the transform applies the frame's rotation but not its translation; otherwise the
    // origin would be added twice.
    d[3] = 0.0f;
    const QX::Vector4 moved = HandleFrame::origin(m_handleFrame) + d.transform(m_handleFrame);
    HandleFrame::setOrigin(m_handleFrame, moved);
    m_rotationCentre = QX::Vector4(moved[0], moved[1], moved[2], 1.0f);
    return 1;
}

int RotateTool::rightDown(MousePoint, int flags)
{
    m_keepCentre = m_centreMode || (flags & platform::ui::MouseKeyFlags::kControl) != 0;
    if (!m_keepCentre)
        return 1;
    // Reached with Ctrl held or with centre mode already on, so the toggle enters in the first
    // case and leaves in the second. On leaving, m_keepCentre is still true, which makes the sync
    // below keep the placed centre.
    m_centreMode = !m_centreMode;
    if (m_centreMode) {
        m_rotationGraphic.setIntensity(kCentreModeIntensity);
    } else {
        m_rotationGraphic.setIntensity(HandleGraphic::kFullIntensity);
        // The centre the user placed stays the centre of rotation.
        syncHandleToClient();
    }
    if (m_client)
        m_client->suppressContextMenu();
    return 1;
}

int RotateTool::leftDown(MousePoint, int)
{
    if (m_client)
        m_client->beginTransform();
    return 0;
}

int RotateTool::leftUp(MousePoint, int)
{
    if (m_client)
        m_client->endTransform();
    // The handle is let go after the transform is closed; until then isHandleEngaged answers true
    // and a sync would keep the centre.
    onDeactivate();
    return 0;
}

void RotateTool::activate()
{
    if (m_client)
        m_client->toolActivated(true);
    onActivate();
}

void RotateTool::deactivate()
{
    onDeactivate();
    if (m_client)
        m_client->toolDeactivated();
}

void RotateTool::onActivate()
{
    syncHandleToClient();
}

// Deselects in the graphic that the current mode uses, the same one that onPicked selected in.
void RotateTool::onDeactivate()
{
    if (m_centreMode)
        m_centreGraphic.deselect();
    else
        m_rotationGraphic.deselect();
}

void RotateTool::draw(int renderMode, ViewportRecord* viewport)
{
    if (isNothingManipulable())
        return;
    RotateToolUnlitScope unlit;
    HandleFrameScope frame(m_handleFrame);
    if (const Camera* camera = getDrawingCamera(viewport)) {
        const float scale = camera->getViewSizeAt(HandleFrame::origin(m_handleFrame));
        m_rotationGraphic.setViewScale(scale);
        m_centreGraphic.setViewScale(scale);
    }
    if (!m_centreMode) {
        m_rotationGraphic.draw(renderMode, viewport);
        return;
    }
    m_centreGraphic.draw(renderMode, viewport);
    if (renderMode == GL_SELECT) {
        // Only the centre graphic's names may be picked.
        glPushName(kLeaveCentreName);
        glPopName();
        return;
    }
    glColor4f(kCentreModeRed, kCentreModeGreen, kCentreModeBlue, kCentreModeAlpha);
    // The rings are drawn here for display alone; selection passes have returned above, so they
    // cannot be picked while the centre is being placed.
    if (renderMode == GL_RENDER)
        m_rotationGraphic.draw(renderMode, viewport);
}
