#pragma once

// The folder tools holds the viewport input (`Input`) and the tool list, the
// tool base (`Tool`), the selection tool (`SelectionTool`), the camera tool
// (`CameraTool`), the translate, rotate and resize tools (`TranslateTool`,
// `RotateTool`, `ResizeTool`), the force-application, snap-translate and
// reshape tools that stand as their inner tools' clients
// (`ForceApplicationTool`, `SnapTranslateTool`, `ReshapeTool`), the pose tool
// that turns its inner translate, rotate and selection tools' requests into
// posing (`PoseTool`), the joint tool with its locator (`JointTool`), the tool
// engine (`ToolClient`, `ToolEngine`) with the transform edit commands and the
// creation of objects within the physics world's limits (`CreationLimits`),
// `registerToolClasses`.

#include "base/math/Matrix4.h"
#include "runtime/SelectionListener.h"
#include "tools/MousePoint.h"
#include "tools/viewports/ViewportPixel.h"

class Camera;
class StoredNumbers;
class ToolClient;
class ViewportManager;
class ViewportRecord;
struct ToolInputState;

namespace AdvXMLParser {
class Element;
}

// An interactive viewport tool. The viewport input hands it mouse events
// through the dispatch wrappers, which keep the button and drag state; a
// mouse operation answers 0 when it did not handle the event, and the input
// then offers the event to the fallback tool. Flags are platform::ui::MouseKeyFlags.
// The edits themselves go to the tool client.
class Tool : public SelectionListener {
public:
    // A tool matrix whose every element is within this of zero means there
    // is nothing to look at.
    static constexpr float kEmptyToolMatrixTolerance = 1e-6f;

    Tool(ViewportManager* viewports, ToolInputState* input);
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    // SelectionListener: tools hear of selections through onSelectionEvent.
    void selectionChanged(SelectionEventSource*) override {}
    ~Tool() override = default;
    // The tool's own settings, as attributes of the element the input
    // gives it; each number is read through `numbers`, which keeps what it
    // refuses.
    virtual void loadSettings(const AdvXMLParser::Element&, StoredNumbers&) {}
    virtual AdvXMLParser::Element& saveSettings(AdvXMLParser::Element& element) { return element; }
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
    // The selection changed while the tool is current: it starts afresh.
    virtual void onSelectionEvent(SelectionEventSource*) { onActivate(); }
    virtual void onPicked(MousePoint, int /*handleName*/) {}
    virtual void onDeactivate() {}
    virtual int getType() = 0;
    virtual void draw(int renderMode, ViewportRecord* viewport) = 0;
    // Both frames become the client's tool matrix for this tool's kind; the
    // position only, for the second. Nothing without a client. They take
    // the live renderer's lock for the write, as the renderer draws the
    // handle, and check it is held.
    virtual void syncHandleToClient();
    virtual void syncHandlePositionToClient();

    // Both frames identity, no client, all button state cleared.
    void reset();
    void setClient(ToolClient* client) { m_client = client; }
    ToolClient* getClient() const { return m_client; }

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

    // Alt is held now, whatever message is being handled.
    static bool isAltDown();
    // No client, or the client has nothing to manipulate.
    bool isNothingManipulable();
    // The active camera (every camera while linked) looks at the origin of
    // the client's tool matrix for this tool's kind, unless that matrix is
    // empty: mode 0 moves the camera with its look-at point, mode 1 turns a
    // perspective camera in place.
    void focusSelection(int mode);

    const QX::Matrix4& getHandleFrame() const { return m_handleFrame; }
    const QX::Matrix4& getDragStartFrame() const { return m_dragStartFrame; }

protected:
    // The mouse point (window pixels, y down) in pixels of the active
    // viewport, counted from its top-left corner, as the cameras take them.
    ViewportPixel toActiveViewportPixel(MousePoint point) const;
    // The camera of the active viewport; null when it shows none.
    Camera* getActiveCamera() const;
    // The camera of the viewport being drawn: the given one's, or the
    // viewport manager's drawing viewport's when none is given.
    Camera* getDrawingCamera(ViewportRecord* viewport) const;

    QX::Matrix4 m_handleFrame;
    QX::Matrix4 m_dragStartFrame;
    ViewportManager* m_viewports;
    ToolClient* m_client = nullptr;
    ToolInputState* m_input;
    bool m_leftPressed = false;
    bool m_middlePressed = false;
    bool m_rightPressed = false;
    bool m_leftDragged = false;
    bool m_middleDragged = false;
    bool m_rightDragged = false;
};
