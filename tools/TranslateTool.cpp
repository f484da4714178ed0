/*
 * Turns a left-button drag on the handle into moves of the client's selection. leftDown() opens
 * the client's transform, onPicked() notes which part was grabbed and where, mouseMove() sends a
 * delta per step, and leftUp() closes the transform and clears the grab. The grab and the steps
 * both take the cursor's point from projectOntoHandle(), so their difference is a move along the
 * same handle part.
 */
#include "tools/TranslateTool.h"

#include "platform/ui/keys/MouseKeyFlags.h"
#include "tools/ToolClient.h"
#include "tools/ToolNumbers.h"
#include "tools/cameras/Camera.h"
#include "tools/handles/HandleFrame.h"
#include "tools/handles/HandleFrameScope.h"

using ToolGraphics::TranslateHandleGraphic;

TranslateTool::TranslateTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input)
    : Tool(viewports, input)
    , m_graphic(renderer)
{
}

int TranslateTool::getType()
{
    return ToolNumbers::kTranslate;
}

bool TranslateTool::projectOntoHandle(MousePoint point, QX::Vector4& hit) const
{
    const Camera* camera = getActiveCamera();
    if (!camera)
        return false;
    const int name = m_graphic.getPickedName();
    const ViewportPixel pixel = toActiveViewportPixel(point);
    const QX::Vector4 origin = HandleFrame::origin(m_handleFrame);
    if (name == TranslateHandleGraphic::kFreeName) {
        hit = camera->screenToViewPlane(pixel, origin);
        return true;
    }
    // Plane names count the axis normal to the plane: kYzPlaneName gives axis 0, the next name
    // axis 1. The free square is handled above because this test has no upper bound.
    if (name >= TranslateHandleGraphic::kYzPlaneName) {
        const QX::Vector4 normal = HandleFrame::axis(m_handleFrame, name - TranslateHandleGraphic::kYzPlaneName);
        return camera->screenToPlane(pixel, origin, normal, hit, m_projectionTolerance);
    }
    return camera->screenToAxis(pixel, origin, HandleFrame::axis(m_handleFrame, name), hit, m_projectionTolerance);
}

void TranslateTool::onPicked(MousePoint point, int handleName)
{
    // The selection comes first because the projection reads the picked name back from the
    // graphic.
    m_graphic.select(handleName);
    if (!isHandleEngaged())
        return;
    QX::Vector4 hit;
    if (projectOntoHandle(point, hit))
        m_grabOffset = hit - HandleFrame::origin(m_handleFrame);
    else if (handleName < TranslateHandleGraphic::kYzPlaneName)
        m_grabOffset = QX::Vector4();
    // A plane seen edge-on keeps the offset it had.
}

int TranslateTool::mouseMove(MousePoint, MousePoint current, int flags)
{
    if ((flags & platform::ui::MouseKeyFlags::kLeft) == 0 || !isHandleEngaged())
        return 0;
    QX::Vector3 delta;
    QX::Vector4 hit;
    if (projectOntoHandle(current, hit)) {
        // The grabbed point, not the origin, follows the cursor.
        const QX::Vector4 d = hit - (HandleFrame::origin(m_handleFrame) + m_grabOffset);
        delta = QX::Vector3(d[0], d[1], d[2]);
    }
    // A failed projection still sends a step, with delta as it was constructed.
    if (m_client)
        m_client->translateSelection(delta);
    // Taking the client's new position moves the origin for the next step. With origin 10 and grab
    // offset 2, a hit at 15 gives a delta of 3; once the origin is 13, the same hit gives 0.
    syncHandlePositionToClient();
    return 1;
}

int TranslateTool::leftDown(MousePoint, int)
{
    if (m_client)
        m_client->beginTransform();
    return 0;
}

int TranslateTool::leftUp(MousePoint, int)
{
    if (m_client)
        m_client->endTransform();
    onDeactivate();
    return 0;
}

void TranslateTool::activate()
{
    if (m_client)
        m_client->toolActivated(true);
    onActivate();
}

void TranslateTool::deactivate()
{
    onDeactivate();
    if (m_client)
        m_client->toolDeactivated();
}

void TranslateTool::onActivate()
{
    syncHandleToClient();
}

void TranslateTool::onDeactivate()
{
    m_graphic.deselect();
    m_grabOffset = QX::Vector4();
}

void TranslateTool::draw(int renderMode, ViewportRecord* viewport)
{
    if (isNothingManipulable())
        return;
    HandleFrameScope frame(m_handleFrame);
    if (const Camera* camera = getDrawingCamera(viewport))
        m_graphic.setViewScale(camera->getViewSizeAt(HandleFrame::origin(m_handleFrame)));
    m_graphic.draw(renderMode, viewport);
}
