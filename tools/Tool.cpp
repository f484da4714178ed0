/*
 * Keeps what the viewport tools share: pressed and dragged flags for three buttons, the handle's
 * frame with its copy for the drag start, and the way from a mouse point or viewport to pixels and
 * cameras. The dispatch wrappers set the flags around the virtual operations: a press marks its
 * button, a move turns pressed into dragged, and a release clears both. The frames come from the
 * client's getToolMatrix and are written under the live renderer's lock, because the renderer may
 * be drawing the handle.
 */
#include "tools/Tool.h"

#include "base/math/NearlyEqual.h"
#include "platform/ui/keys/KeyState.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "tools/ToolClient.h"
#include "tools/viewports/ViewportManager.h"
#include "tools/viewports/ViewportRecord.h"

#include <algorithm>

namespace {

// The current tool's handle is drawn each frame from these frames.
constexpr const char* kHandleFrameState = "a tool's handle frame";

} // namespace

Tool::Tool(ViewportManager* viewports, ToolInputState* input)
    : m_viewports(viewports)
    , m_input(input)
{
    reset();
}

void Tool::reset()
{
    m_handleFrame = QX::Matrix4();
    m_dragStartFrame = QX::Matrix4();
    // A reset tool has to be given its client again with setClient.
    m_client = nullptr;
    m_leftPressed = m_middlePressed = m_rightPressed = false;
    m_leftDragged = m_middleDragged = m_rightDragged = false;
}

int Tool::dispatchMouseMove(MousePoint previous, MousePoint current, int flags)
{
    m_leftDragged = m_leftDragged || m_leftPressed;
    m_middleDragged = m_middleDragged || m_middlePressed;
    m_rightDragged = m_rightDragged || m_rightPressed;
    return mouseMove(previous, current, flags);
}

int Tool::dispatchLeftDown(MousePoint point, int flags)
{
    m_leftPressed = true;
    m_leftDragged = false;
    return leftDown(point, flags);
}

int Tool::dispatchLeftUp(MousePoint point, int flags)
{
    // The operation runs before the flags are cleared, so it can still tell a drag from a click.
    const int result = leftUp(point, flags);
    m_leftPressed = m_leftDragged = false;
    return result;
}

int Tool::dispatchMiddleDown(MousePoint point, int flags)
{
    m_middlePressed = true;
    m_middleDragged = false;
    return middleDown(point, flags);
}

int Tool::dispatchMiddleUp(MousePoint point, int flags)
{
    const int result = middleUp(point, flags);
    m_middlePressed = m_middleDragged = false;
    return result;
}

int Tool::dispatchRightDown(MousePoint point, int flags)
{
    m_rightPressed = true;
    m_rightDragged = false;
    return rightDown(point, flags);
}

int Tool::dispatchRightUp(MousePoint point, int flags)
{
    const int result = rightUp(point, flags);
    m_rightPressed = m_rightDragged = false;
    return result;
}

int Tool::dispatchDoubleClick(MousePoint point, int flags)
{
    return doubleClick(point, flags);
}

void Tool::syncHandleToClient()
{
    if (!m_client)
        return;
    // The client works the matrix out before the lock is taken, so the lock covers only the check
    // and the two writes.
    const QX::Matrix4 m = m_client->getToolMatrix(getType());
    // The current tool's handle is drawn each frame: a tool made current
    // syncs it on the window's thread while the renderer may draw it.
    const RendererLock drawing(RendererLock::liveRenderer());
    RendererLock::requireHeld(RendererLock::liveRenderer(), kHandleFrameState);
    m_handleFrame = m;
    m_dragStartFrame = m;
}

void Tool::syncHandlePositionToClient()
{
    if (!m_client)
        return;
    const QX::Vector4 position = m_client->getToolMatrix(getType()).getPosition();
    const RendererLock drawing(RendererLock::liveRenderer());
    RendererLock::requireHeld(RendererLock::liveRenderer(), kHandleFrameState);
    // Row 3 is the translation; the rotation rows of both frames stay as they were.
    for (QX::Matrix4* frame : {&m_handleFrame, &m_dragStartFrame})
        for (int i = 0; i < 4; ++i)
            (*frame)(3, i) = position[i];
}

bool Tool::isAltDown()
{
    return platform::ui::isAltKeyDown();
}

bool Tool::isNothingManipulable()
{
    return !m_client || m_client->isNothingManipulable();
}

void Tool::focusSelection(int mode)
{
    if (!m_client)
        return;
    const QX::Matrix4 m = m_client->getToolMatrix(getType());
    // The tool engine answers an all-zero matrix to the camera tool when nothing is selected; the
    // view then stays put.
    const bool empty = std::all_of(m.data(), m.data() + 16,
                                   [](float element) { return isNearlyZero(element, kEmptyToolMatrixTolerance); });
    if (!empty)
        m_viewports->setLookAt(m.getPosition(), mode);
}

ViewportPixel Tool::toActiveViewportPixel(MousePoint point) const
{
    // The rectangle's y runs up, the mouse's down: in a window 600 high with y1 at 500 the
    // viewport starts 100 below the top, so a mouse y of 130 becomes 30.
    const ViewportRect& rect = m_viewports->getActiveViewport().getRect();
    return ViewportPixel{point.x - rect.x0, point.y - (m_viewports->getHeight() - rect.y1)};
}

Camera* Tool::getActiveCamera() const
{
    return m_viewports->getActiveViewport().getCamera();
}

Camera* Tool::getDrawingCamera(ViewportRecord* viewport) const
{
    return viewport ? viewport->getCamera() : m_viewports->getDrawingViewport().getCamera();
}
