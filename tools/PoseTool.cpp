/*
 * Routes mouse input between one shown handle and a selection tool, and passes what they ask for
 * on to the real client as pose operations. The inner tools see this object as their client, so
 * their requests come back through the ToolClient methods at the end. The pressed button is kept
 * in m_mouseState, which decides what a selection request means, so it has to be set before the
 * selection tool runs and cleared after it. The inner tools take their frame from m_handleFrame,
 * which is refreshed before they are activated.
 */
#include "tools/PoseTool.h"

#include "tools/ToolEngine.h"
#include "tools/viewports/ViewportManager.h"
#include "tools/viewports/ViewportRecord.h"

#include <GL/gl.h>

// Only the address of m_translateTool is taken here, before that member is constructed; nothing is
// called through it until the body runs.
PoseTool::PoseTool(ViewportManager* viewports, Renderer& renderer, ToolInputState* input)
    : Tool(viewports, input)
    , m_currentTool(&m_translateTool)
    , m_translateTool(viewports, renderer, input)
    , m_rotateTool(viewports, renderer, input)
    , m_selectionTool(viewports, &renderer, &m_pickResult, input)
{
    m_translateTool.setProjectionTolerance(kProjectionTolerance);
    for (Tool* inner : {static_cast<Tool*>(&m_translateTool), static_cast<Tool*>(&m_rotateTool),
                        static_cast<Tool*>(&m_selectionTool)})
        inner->setClient(this);
}

int PoseTool::getType()
{
    return m_mode == kRotateMode ? ToolEngine::kPoseRotateToolKind : ToolEngine::kPoseMoveToolKind;
}

// A value other than kRotateMode counts as moving. The sync comes last, so the newly shown handle
// is placed under the client's new coordinate setting.
void PoseTool::setMode(int mode)
{
    if (mode == m_mode)
        return;
    m_currentTool->deactivate();
    if (mode == kRotateMode) {
        m_currentTool = &m_rotateTool;
        m_mode = kRotateMode;
    } else {
        m_currentTool = &m_translateTool;
        m_mode = kMoveMode;
    }
    if (m_client)
        m_client->setLocalCoordinates(m_mode == kRotateMode);
    syncHandleToClient();
}

// --------------------------------------------------------------------- mouse

int PoseTool::mouseMove(MousePoint previous, MousePoint current, int flags)
{
    // An answer of 0 means the handle did not use the move, which then goes to the selection band.
    if (m_currentTool->dispatchMouseMove(previous, current, flags) == 0)
        m_selectionTool.dispatchMouseMove(previous, current, flags);
    return 1;
}

int PoseTool::leftDown(MousePoint point, int flags)
{
    // Set before the selection tool runs, since changeSelection drops requests that arrive with no
    // button recorded.
    m_mouseState = kLeftButton;
    const int handle = m_selectionTool.leftDown(point, flags);
    // Handle names start at 0; a negative answer means that the press hit no handle.
    if (handle >= 0) {
        onPicked(point, handle);
        if (m_client)
            m_client->beginPoseEdit();
    }
    return 1;
}

int PoseTool::leftUp(MousePoint point, int flags)
{
    // Asked before onDeactivate below lets the handle go, or the edit opened by leftDown would
    // stay open.
    if (isHandleEngaged() && m_client)
        m_client->endPoseEdit();
    // A click on the trackball that did not turn anything picks what lies
    // under it.
    if (m_mode == kRotateMode && m_rotateTool.passesClickToSelection() && !isLeftDragged())
        m_selectionTool.setClickSelects(true);
    // Runs while the left button is still recorded, so that a pick made here reaches the pose
    // selection.
    m_selectionTool.leftUp(point, flags);
    m_mouseState = kNoButton;
    onDeactivate();
    syncHandleToClient();
    return 1;
}

int PoseTool::doubleClick(MousePoint, int)
{
    if (!m_currentTool->isHandleEngaged())
        return 0;
    setMode(m_mode == kRotateMode ? kMoveMode : kRotateMode);
    return 1;
}

int PoseTool::rightDown(MousePoint point, int flags)
{
    m_mouseState = kRightButton;
    // The release of a click, at once: the selection it makes pins.
    m_selectionTool.setClickSelects(true);
    m_selectionTool.leftUp(point, flags);
    return 1;
}

int PoseTool::rightUp(MousePoint, int)
{
    m_mouseState = kNoButton;
    return 1;
}

// ---------------------------------------------------------------- activation

void PoseTool::activate()
{
    if (m_client)
        m_client->poseToolActivated();
    onActivate();
}

void PoseTool::deactivate()
{
    onDeactivate();
    if (m_client)
        m_client->poseToolDeactivated();
}

void PoseTool::suspend()
{
    onDeactivate();
    if (m_client)
        m_client->poseToolSuspended();
}

void PoseTool::onActivate()
{
    // The rig is brought up to date before the sync, which reads the handle's frame from the
    // client.
    if (m_client) {
        m_client->updatePoseRig();
        m_client->rebuildPoseRig();
    }
    syncHandleToClient();
}

void PoseTool::onPicked(MousePoint point, int handleName)
{
    m_currentTool->onPicked(point, handleName);
}

void PoseTool::onDeactivate()
{
    m_currentTool->onDeactivate();
}

void PoseTool::syncHandleToClient()
{
    // The base call refreshes m_handleFrame first, because getToolMatrix hands that frame to the
    // inner tool as it is.
    Tool::syncHandleToClient();
    m_currentTool->onActivate();
}

// ------------------------------------------------------------------- drawing

void PoseTool::draw(int renderMode, ViewportRecord* viewport)
{
    m_currentTool->draw(renderMode, viewport);
    // The band is left out of a pick pass, where only the handle's graphics should give hits.
    if (renderMode != GL_RENDER)
        return;
    // A null viewport stands for the one being drawn.
    ViewportRecord* drawn = viewport ? viewport : &m_viewports->getDrawingViewport();
    if (drawn == &m_viewports->getActiveViewport())
        m_selectionTool.drawRubberBand(drawn);
}

// ---------------------------------------------------------------- ToolClient

QX::Matrix4 PoseTool::getToolMatrix(int)
{
    return m_handleFrame;
}

bool PoseTool::isNothingManipulable()
{
    return !m_client || m_client->isPoseSelectionEmpty();
}

bool PoseTool::isLocalCoordinates()
{
    return m_client && m_client->isLocalCoordinates();
}

void PoseTool::changeSelection(const Picks& picked, int flags)
{
    if (!m_client)
        return;
    if (m_mouseState == kLeftButton)
        m_client->changePoseSelection(picked, flags);
    else if (m_mouseState == kRightButton)
        m_client->pickPoseObjects(picked, flags);
}

void PoseTool::translateSelection(const QX::Vector3& delta)
{
    if (m_client)
        m_client->translatePose(delta);
    // Syncs the position only: syncHandleToClient would run the inner tool's onActivate in the
    // middle of its drag.
    syncHandlePositionToClient();
}

void PoseTool::rotateSelection(const QX::Vector3& axis, const QX::Vector3& centre, float angle)
{
    if (m_client)
        m_client->rotatePose(axis, centre, angle);
    syncHandlePositionToClient();
}
