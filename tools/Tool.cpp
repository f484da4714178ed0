#include "tools/Tool.h"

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
