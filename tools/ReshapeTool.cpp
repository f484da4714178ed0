/*
 * Wraps a snap translate tool and stands between it and the real client, so that its moves arrive
 * there as reshape moves. Mouse, pick and draw calls go inward, while requests for the frame,
 * selection and snapping come back out through the ToolClient methods. A press and its release
 * bracket the client's reshape.
 */
#include "tools/ReshapeTool.h"

#include "tools/ToolNumbers.h"

ReshapeTool::ReshapeTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input)
    : Tool(viewports, input)
    , m_snapTool(viewports, renderer, input)
{
    m_snapTool.setClient(this);
}

int ReshapeTool::getType()
{
    return ToolNumbers::kReshape;
}

int ReshapeTool::mouseMove(MousePoint previous, MousePoint current, int flags)
{
    return m_snapTool.mouseMove(previous, current, flags);
}

int ReshapeTool::leftDown(MousePoint point, int flags)
{
    if (m_client)
        m_client->beginReshape();
    return m_snapTool.leftDown(point, flags);
}

int ReshapeTool::leftUp(MousePoint point, int flags)
{
    if (m_client)
        m_client->endReshape();
    // The handle is already let go when the inner tool handles the release.
    onDeactivate();
    return m_snapTool.leftUp(point, flags);
}

void ReshapeTool::syncHandleToClient()
{
    Tool::syncHandleToClient();
    m_snapTool.syncHandleToClient();
}

// ---------------------------------------------------------------- ToolClient

QX::Matrix4 ReshapeTool::getToolMatrix(int)
{
    // Refreshed on each request, so the inner tool gets the client's current frame even when only
    // its own sync was called.
    Tool::syncHandleToClient();
    return m_handleFrame;
}

bool ReshapeTool::isNothingManipulable()
{
    // The class name is needed: an unqualified call would enter this method again without end.
    return Tool::isNothingManipulable();
}

void ReshapeTool::toolActivated(bool keepSelection)
{
    if (m_client)
        m_client->toolActivated(keepSelection);
}

void ReshapeTool::changeSelection(const Picks& picked, int flags)
{
    if (m_client)
        m_client->changeSelection(picked, flags);
}

bool ReshapeTool::findSnapTarget(const Picks& picked, QX::Vector4& offset)
{
    return m_client && m_client->findSnapTarget(picked, offset);
}

void ReshapeTool::translateSelection(const QX::Vector3& delta)
{
    if (m_client)
        m_client->reshapeTranslateSelection(delta);
}
