#pragma once

#include "base/math/Matrix4.h"
#include "tools/MousePoint.h"

class ViewportManager;
class ViewportRecord;
struct ToolInputState;

// An interactive viewport tool. The viewport input hands it mouse events
// through the dispatch wrappers, which keep the button and drag state; a
// mouse operation answers 0 when it did not handle the event, and the input
// then offers the event to the fallback tool. Flags are MouseKeyFlags.
class Tool {
public:
    Tool(ViewportManager* viewports, ToolInputState* input);
    virtual ~Tool() = default;
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    virtual int getMode() { return 0; }
    virtual void setMode(int) {}
    virtual void setTemporary(bool) {}
    // A release that the tool did not handle may still select objects.
    virtual bool passesClickToSelection() { return false; }
    virtual bool isLeftDown() { return m_leftPressed; }
    virtual bool isMiddleDown() { return m_middlePressed; }
    virtual bool isRightDown() { return m_rightPressed; }
    virtual bool isLeftDragged() { return m_leftDragged; }
    virtual bool isMiddleDragged() { return m_middleDragged; }
    virtual bool isRightDragged() { return m_rightDragged; }
    // A part of the tool's handle is picked.
    virtual bool isHandleEngaged() = 0;
    virtual int mouseMove(MousePoint /*previous*/, MousePoint /*current*/, int /*flags*/) { return 0; }
    virtual int leftDown(MousePoint, int /*flags*/) { return 0; }
    virtual int leftUp(MousePoint, int /*flags*/) { return 0; }
    virtual int doubleClick(MousePoint, int /*flags*/) { return 0; }
    virtual int middleDown(MousePoint, int /*flags*/) { return 0; }
    virtual int middleUp(MousePoint, int /*flags*/) { return 0; }
    virtual int rightDown(MousePoint, int /*flags*/) { return 0; }
    virtual int rightUp(MousePoint, int /*flags*/) { return 0; }
    virtual void activate() { onActivate(); }
    virtual void deactivate() { onDeactivate(); }
    // The camera tool stands in for this tool for a while.
    virtual void suspend() { deactivate(); }
    virtual void onActivate() {}
    virtual void onPicked(MousePoint, int /*handleName*/) {}
    virtual void onDeactivate() {}
    virtual int getType() = 0;
    virtual void draw(int renderMode, ViewportRecord* viewport) = 0;

    // Both frames identity, all button state cleared.
    void reset();

    // Each marks the pressed buttons as dragged (moves) or keeps the button
    // state (presses, releases), then calls the operation and answers its
    // result.
    int dispatchMouseMove(MousePoint previous, MousePoint current, int flags);
    int dispatchLeftDown(MousePoint point, int flags);
    int dispatchLeftUp(MousePoint point, int flags);
    int dispatchMiddleDown(MousePoint point, int flags);
    int dispatchMiddleUp(MousePoint point, int flags);
    int dispatchRightDown(MousePoint point, int flags);
    int dispatchRightUp(MousePoint point, int flags);
    int dispatchDoubleClick(MousePoint point, int flags);

protected:
    QX::Matrix4 m_handleFrame;
    QX::Matrix4 m_dragStartFrame;
    ViewportManager* m_viewports;
    ToolInputState* m_input;
    bool m_leftPressed = false;
    bool m_middlePressed = false;
    bool m_rightPressed = false;
    bool m_leftDragged = false;
    bool m_middleDragged = false;
    bool m_rightDragged = false;
};
