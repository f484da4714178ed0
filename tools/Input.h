#pragma once

#include "base/core/commands/ContainerObserver.h"
#include "base/core/persist/Color.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/threads/CriticalSection.h"
#include "events/TriggeredEventObserver.h"
#include "runtime/SelectionListener.h"
#include "runtime/ViewportTools.h"
#include "runtime/modes/ModeManager.h"
#include "scene/nodes/renderer/ViewportInput.h"
#include "tools/MousePoint.h"
#include "tools/selection/SelectionBuffer.h"
#include "tools/ToolInputState.h"
#include "tools/ToolList.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Camera;
class StoredNumbers;
class CameraTool;
class OrvSMode;
class Renderer;
class SelectionTool;
class Tool;
class ToolClient;
class ViewportManager;
class ViewportRecord;

namespace QXData {
class TriggeredEventInterface;
}

// Where mouse events of the viewports enter the editing tools. The renderer
// makes one with itself and its viewport manager and keeps it for its whole
// life. Events go to the current tool first and, when it does not handle
// them, to the selection tool; a mouse move that arrives while a frame is
// being drawn waits for the next frame instead of blocking on the renderer
// lock. Tool calls run through the renderer's withContext, so they happen
// under its lock with its drawing context current, on whichever thread owns
// that context.
class Input : public LoadableFromXML,
              public ModeManager<OrvSMode>::Client,
              public ContainerObserver<QXData::TriggeredEventInterface>,
              public SelectionListener,
              public ViewportInput,
              public ViewportTools,
              public TriggeredEventObserver {
public:
    static constexpr int kDefaultPickingSensitivity = ToolInputState::kDefaultPickingSensitivity;
    static constexpr std::size_t kDefaultPickBufferEntries = ToolInputState::kDefaultPickBufferEntries;

    // The viewport commands of executeViewCommand.
    enum ViewCommand {
        kSuspendForCamera = 0,
        kRestoreRequestedTool = 1,
        kToggleCoordinateSystem = 2,
        kZoomIn = 3,
        kZoomOut = 4,
        kFocusViewport = 5,
        kResetViewport = 6,
        kToggleGrid = 7,
        kToggleUpAxis = 8,
        kPerspectiveView = 9,
        kFrontBackView = 10,
        kLeftRightView = 11,
        kTopBottomView = 12,
        kTopLeftViewport = 13,
        kTopRightViewport = 14,
        kBottomLeftViewport = 15,
        kBottomRightViewport = 16,
        kToggleOrthoRotationLock = 17,
        kToggleLinkedCameras = 18,
        kToggleMultiView = 19,
    };
    static constexpr int kViewCommandCount = 20;
    // Zoom in and out are a right-button drag with Shift and Control held
    // of this many pixels.
    static constexpr int kZoomStepPixels = 50;
    // The viewport indices the four "custom view" commands choose.
    static constexpr int kTopLeftViewportIndex = 1;
    static constexpr int kTopRightViewportIndex = 0;
    static constexpr int kBottomLeftViewportIndex = 3;
    static constexpr int kBottomRightViewportIndex = 2;

    // Makes the ten tools (the camera, selection, translate, rotate,
    // resize, joint, pose, force-application, snap-translate and reshape
    // tools) and makes the selection tool current.
    Input(Renderer& renderer, ViewportManager& viewports);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    ToolList& getTools() { return m_tools; }
    CameraTool& getCameraTool() { return *m_cameraTool; }
    SelectionTool& getSelectionTool() { return *m_selectionTool; }
    ToolInputState& getState() { return m_state; }
    ViewportManager& getViewports() { return m_viewports; }
    const std::vector<PickHit>& getPickResult() const { return m_pickResult; }
    // Tool numbers a double click on a handle cycles through, in order.
    const std::vector<int>& getCycleTools() const { return m_cycleTools; }
    // The view refills them when the document kind changes.
    void setCycleTools(std::vector<int> tools) { m_cycleTools = std::move(tools); }
    // Set with camera tracking by the renderer's setInputTracking.
    void setTracking(bool tracking) { m_tracking = tracking; }
    bool isTracking() const { return m_tracking; }

    // The client becomes every tool's; the input listens to its selection.
    // Null takes the client away from the tools.
    void setToolClient(ToolClient* client);
    // The view that shows the context menu; null for none.
    void setParentWindow(InputParentWindow* window) { m_state.m_parentWindow = window; }

    // Makes tool n current and asks for a redraw. While a force event is
    // the selected event, the rotate tool gives way to the force-application
    // tool.
    void setActiveTool(int n);
    // The tool last asked for; ToolNumbers::kNone until then.
    int getRequestedTool() const { return m_requestedTool; }

    // Mouse handlers; flags are platform::ui::MouseKeyFlags, positions window pixels with
    // y down. An exception of a tool passes to the caller once the renderer
    // lock is left.
    void onMouseMove(int flags, int x, int y);
    void onLeftButtonDown(int flags, int x, int y);
    void onLeftButtonUp(int flags, int x, int y);
    void onMiddleButtonDown(int flags, int x, int y);
    void onMiddleButtonUp(int flags, int x, int y);
    void onRightButtonDown(int flags, int x, int y);
    void onRightButtonUp(int flags, int x, int y);
    void onLeftButtonDoubleClick(int flags, int x, int y);
    // Only the low 16 bits of the delta count, as a signed number. flags, x
    // and y are not used.
    void onMouseWheel(int flags, int delta, int x, int y);
    // Called by the renderer at the start of every frame, under its lock:
    // hands the waiting move, if any, to the tools.
    void processPendingMouseMove();
    bool isMovePending();
    MousePoint getLastMouse();
    // Where the last right press with Control and Shift held was.
    MousePoint getAnchor() const { return m_anchor; }

    // One of the ViewCommand numbers; others do nothing but redraw.
    void executeViewCommand(int command);

    // The current tool's graphics in the viewport being drawn (GL_RENDER) or
    // picked (GL_SELECT), inside the renderer's scene pass; the polygon and
    // line state the tool changes is put back. In GL_SELECT the tool's
    // graphics carry the tool-graphic pick marker; otherwise the active
    // viewport also shows the selection tool's rubber band.
    void drawToolGraphics(int renderMode, ViewportRecord* viewport);
    // Camera tracking, before a frame: the active camera looks at the
    // selection, turning in place right after a left release.
    void updateCameraFocus();
    // The look-at mode of the next tracking step (1: turn in place).
    void setFocusMode(int mode) { m_state.m_focusMode = mode; }
    int getFocusMode() const { return m_state.m_focusMode; }
    // The selection moved: the current tool follows unless its handle is
    // held or the camera tracks the selection. Takes the renderer lock: the
    // next frame draws the handle, and a stopping run calls this on the
    // engine's threads.
    void onSelectionTransformChanged();

    // The viewport manager's cameras. registerCamera throws
    // DuplicateNameException for a name in use; setActiveViewportCamera
    // changes nothing for an unknown name.
    void registerCamera(std::unique_ptr<Camera> camera);
    void removeCamera(const Camera* camera);
    // ViewportManager::renameCamera.
    void renameCamera(const std::string& name, const std::string& newName);
    void getCameraNames(std::vector<std::string>& names);
    void setActiveViewportCamera(const std::string& name);
    std::string getActiveViewportCameraName();
    std::size_t getCameraCount();

    // The view clears it once it has drawn.
    void clearRedrawPending() { m_redrawPending = false; }
    bool isRedrawPending() const { return m_redrawPending; }

    // Settings of picking: the pick square's side in pixels, the colour of
    // the selection rectangle and the GL select buffer the picks fill. They
    // live in the shared state, where every selection tool reads them.
    int getPickingSensitivity() const { return m_state.m_pickingSensitivity; }
    void setPickingSensitivity(int pixels) { m_state.m_pickingSensitivity = pixels; }
    const QX::Color& getSelectRectColor() const { return m_state.m_selectRectColor; }
    void setSelectRectColor(const QX::Color& colour) { m_state.m_selectRectColor = colour; }
    std::vector<std::uint32_t>& getPickBuffer() { return m_state.m_pickBuffer; }

    // Picking and camera settings back to their defaults, then the
    // selection tool made current.
    void resetDefaults();

    // LoadableFromXML: the tools' settings in "SelectionTool", "CameraTool"
    // and "ForceTool"; loading ends with the selection tool current.
    // Loading alone refuses the first number that cannot be used.
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    void loadFromElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override { return "Input"; }
    // The same reading as part of the user's settings: a number refused
    // takes its default and is kept in `numbers`; the others are read on.
    void loadSettings(AdvXMLParser::Element& element, StoredNumbers& numbers);

    // A new mode starts from the selection tool at the next restore. Takes
    // the renderer lock: the next frame reads both.
    void modeChanged(OrvSMode* mode) override;
    // The timeline's events changed: the force tool follows. Takes the
    // renderer lock.
    void containerChanged(int code) override;
    // SelectionListener: the selected event kind may swap tools.
    void selectionChanged(SelectionEventSource* source) override;
    // ViewportInput
    void refreshCurrentTool() override { onSelectionTransformChanged(); }
    // ViewportTools
    void selectTool(int number) override { setActiveTool(number); }
    int getCurrentToolNumber() override { return m_tools.getCurrentIndex(); }
    void setPoseToolSetting(PoseToolSetting setting) override;
    // TriggeredEventObserver
    void eventsChanged() override { containerChanged(0); }

private:
    // Runs the job under the renderer lock with the context current.
    void withContext(const std::function<void()>& job);
    // The current tool, then the selection tool when the current one does
    // not take the move.
    void dispatchMove(MousePoint from, MousePoint to, int flags);
    void updateButtonChord(int flags);
    // The tool swap of the selected event kind.
    void applySelectedEventKind();
    // The selection tool, when the current tool is another one.
    Tool* fallbackFor(Tool* current) const;

    Renderer& m_renderer;
    ViewportManager& m_viewports;
    MousePoint m_lastMouse;
    MousePoint m_anchor;
    std::vector<PickHit> m_pickResult;
    ToolList m_tools;
    std::vector<int> m_cycleTools;
    bool m_tracking = false;
    CameraTool* m_cameraTool;
    SelectionTool* m_selectionTool;
    ToolClient* m_client = nullptr;
    int m_requestedTool = ToolNumbers::kNone;
    ToolInputState m_state;
    // Guards the pending move and the last handled position.
    CriticalSection m_pendingLock{LockRank::kToolInput, "tool-input lock"};
    int m_pendingFlags = 0;
    int m_pendingX = 0;
    int m_pendingY = 0;
    bool m_movePending = false;
    std::atomic<bool> m_redrawPending{false};
};
