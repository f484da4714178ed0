/*
 * Takes mouse events, view commands and selection notices and passes them to the current tool,
 * with the selection tool as fallback when the current one answers 0. Tool work from the button
 * handlers runs inside withContext. Moves that arrive while a frame is drawn can be parked under
 * m_pendingLock, and processPendingMouseMove sends them later. The tools hold a pointer to
 * m_state, which carries button, menu and event-kind flags from one event to the next. Selecting
 * an event can switch tools, but during a left release the switch waits until the release has been
 * dispatched.
 */
#include "tools/Input.h"

#include "base/core/persist/StoredNumbers.h"

#include "base/core/commands/CommandHistory.h"
#include "base/core/commands/CommandHistoryChangedListener.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "events/ApplicationMode.h"
#include "events/TriggeredEventData.h"
#include "platform/ui/keys/MouseKeyFlags.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "tools/cameras/Camera.h"
#include "tools/CameraTool.h"
#include "tools/ForceApplicationTool.h"
#include "tools/InputParentWindow.h"
#include "tools/JointTool.h"
#include "tools/PoseTool.h"
#include "tools/ReshapeTool.h"
#include "tools/ResizeTool.h"
#include "tools/RotateTool.h"
#include "tools/SelectionTool.h"
#include "tools/SnapTranslateTool.h"
#include "tools/TranslateTool.h"
#include "tools/Tool.h"
#include "tools/ToolClient.h"
#include "tools/handles/ToolGraphicPickName.h"
#include "tools/viewports/ViewportManager.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

namespace MouseKeyFlags = platform::ui::MouseKeyFlags;

constexpr int kAnyButton = MouseKeyFlags::kLeft | MouseKeyFlags::kMiddle | MouseKeyFlags::kRight;
// Held with a right press, they set the anchor instead of telling a tool.
constexpr int kAnchorFlags = MouseKeyFlags::kShift | MouseKeyFlags::kControl;

// Notes whether the undo history recorded anything while it lives, so a
// cancelled drag is undone only when its release left a step to undo.
class InputHistoryWatch : public CommandHistoryChangedListener {
public:
    InputHistoryWatch() : m_history(CommandHistory::getInstance())
    {
        if (m_history)
            m_history->addListener(this);
    }
    ~InputHistoryWatch() override
    {
        if (m_history)
            m_history->removeListener(this);
    }
    // A copy would unregister itself in its own destructor without ever having been registered.
    InputHistoryWatch(const InputHistoryWatch&) = delete;
    InputHistoryWatch& operator=(const InputHistoryWatch&) = delete;

    // A notice alone is not enough for recorded, which also asks canUndo, so a change that leaves
    // nothing to undo does not count.
    void historyChanged() override { m_changed = true; }
    // Something was recorded and can be undone.
    bool recorded() const { return m_history && m_changed && m_history->canUndo(); }

private:
    CommandHistory* m_history;
    bool m_changed = false;
};

// The engine's undo, or the history's alone while no engine exists.
void undoLastStep()
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->undo();
    else if (CommandHistory* history = CommandHistory::getInstance())
        history->undo();
}

// The attributes a tool's drawing may change, pushed for the scope.
class ToolAttributeScope {
public:
    // Polygon and line state are saved because drawToolGraphics sets the fill mode and the line
    // width before a tool draws.
    ToolAttributeScope() { glPushAttrib(GL_POLYGON_BIT | GL_LINE_BIT); }
    ~ToolAttributeScope() { glPopAttrib(); }
    ToolAttributeScope(const ToolAttributeScope&) = delete;
    ToolAttributeScope& operator=(const ToolAttributeScope&) = delete;
};

// The tool-graphic marker on the name stack for the scope.
class ToolPickNameScope {
public:
    // A GL hit record copies the name stack as it stands, so hits on tool graphics carry the
    // marker below any names the tool pushes itself.
    ToolPickNameScope() { glPushName(ToolGraphicPickName::kMarker); }
    ~ToolPickNameScope() { glPopName(); }
    ToolPickNameScope(const ToolPickNameScope&) = delete;
    ToolPickNameScope& operator=(const ToolPickNameScope&) = delete;
};

} // namespace

Input::Input(Renderer& renderer, ViewportManager& viewports)
    : m_renderer(renderer)
    , m_viewports(viewports)
    , m_tools(renderer)
{
    auto camera = std::make_unique<CameraTool>(&m_viewports, &m_renderer, &m_state);
    // The raw pointer is taken before the move, which leaves the local unique_ptr null.
    m_cameraTool = camera.get();
    m_tools.addTool(ToolNumbers::kCamera, std::move(camera));
    auto selection = std::make_unique<SelectionTool>(&m_viewports, &m_renderer, &m_pickResult, &m_state);
    m_selectionTool = selection.get();
    m_tools.addTool(ToolNumbers::kSelection, std::move(selection));
    m_tools.addTool(ToolNumbers::kTranslate, std::make_unique<TranslateTool>(&m_viewports, m_renderer, &m_state));
    m_tools.addTool(ToolNumbers::kRotate, std::make_unique<RotateTool>(&m_viewports, m_renderer, &m_state));
    m_tools.addTool(ToolNumbers::kResize, std::make_unique<ResizeTool>(&m_viewports, m_renderer, &m_state));
    m_tools.addTool(ToolNumbers::kJoint, std::make_unique<JointTool>(&m_viewports, m_renderer, &m_state));
    m_tools.addTool(ToolNumbers::kPose, std::make_unique<PoseTool>(&m_viewports, m_renderer, &m_state));
    // Has to follow the creation of the selection tool, whose pointer it is given.
    m_tools.addTool(ToolNumbers::kForceApplication,
                    std::make_unique<ForceApplicationTool>(&m_viewports, m_renderer, m_selectionTool, &m_state));
    m_tools.addTool(ToolNumbers::kSnapTranslate,
                    std::make_unique<SnapTranslateTool>(&m_viewports, m_renderer, &m_state));
    m_tools.addTool(ToolNumbers::kReshape, std::make_unique<ReshapeTool>(&m_viewports, m_renderer, &m_state));
    m_tools.setCurrent(ToolNumbers::kSelection, false);
    // The order in which double clicks on a handle step through the tools.
    m_cycleTools = {ToolNumbers::kTranslate, ToolNumbers::kRotate, ToolNumbers::kResize};
}

Input::~Input()
{
    // The client was given this object's address, so it must let go of it before the object is
    // gone.
    if (m_client)
        m_client->removeSelectionListener(this);
}

void Input::setToolClient(ToolClient* client)
{
    // Setting the same client again leaves its registration alone, so this object is not listed
    // twice. A null client only ends the old registration.
    if (m_client && m_client != client)
        m_client->removeSelectionListener(this);
    if (client && client != m_client)
        client->addSelectionListener(this);
    m_client = client;
    // The tools get the pointer even when it is null or unchanged. A number without a tool is
    // skipped.
    for (int n = 0; n < ToolNumbers::kCount; ++n)
        if (Tool* tool = m_tools.getTool(n))
            tool->setClient(client);
}

void Input::withContext(const std::function<void()>& job)
{
    m_renderer.withContext(job);
}

Tool* Input::fallbackFor(Tool* current) const
{
    // The selection tool never stands in for itself: a second call would
    // select twice.
    return current == m_selectionTool ? nullptr : m_selectionTool;
}

void Input::setActiveTool(int n)
{
    if (n == ToolNumbers::kRotate && m_state.m_selectedEventKind == ToolInputState::kForceEventKind)
        n = ToolNumbers::kForceApplication;
    // Stored after the exchange above, so kRestoreRequestedTool returns to the tool really in use.
    // kSuspendForCamera calls setCurrent directly and so leaves this value alone.
    m_requestedTool = n;
    m_tools.setCurrent(n, false);
    m_renderer.requestRedraw();
}

void Input::updateButtonChord(int flags)
{
    const bool left = (flags & MouseKeyFlags::kLeft) != 0;
    const bool middle = (flags & MouseKeyFlags::kMiddle) != 0;
    const bool right = (flags & MouseKeyFlags::kRight) != 0;
    // A chord begins when right is down together with left or middle, and lasts until a call sees
    // no button at all. Press left, add right, then let go of left: it is still a chord while
    // right is held, so letting go of right opens no menu.
    if (right && (left || middle))
        m_state.m_buttonChord = true;
    else if ((flags & kAnyButton) == 0)
        m_state.m_buttonChord = false;
    if (m_state.m_contextMenuShown)
        m_state.m_buttonChord = true;
}

// ------------------------------------------------------------------ moves

void Input::onMouseMove(int flags, int x, int y)
{
    const MousePoint to{x, y};
    {
        CriticalSection::Scope pending(m_pendingLock);
        // An event at the position already handled costs neither a dispatch nor a redraw.
        if (to == m_lastMouse)
            return;
        const bool cameraCurrent = m_tools.getCurrent() == m_cameraTool;
        const bool dragging = (flags & (MouseKeyFlags::kLeft | MouseKeyFlags::kRight)) != 0;
        // A left or right drag with a tool other than the camera is sent at once, even during a
        // frame. Parking loses no distance, because m_lastMouse stays where it was: from (10, 10),
        // parked moves to (14, 10) and then (20, 10) become one step from (10, 10) to (20, 10).
        if (m_renderer.isDrawingFrame() && (cameraCurrent || !dragging)) {
            // A newer move replaces one still waiting.
            m_pendingFlags = flags;
            m_pendingX = x;
            m_pendingY = y;
            m_movePending = true;
            return;
        }
    }
    // The pending lock has been let go by now and is taken anew inside. It is the last in the lock
    // order, so the context must not be waited for while holding it.
    withContext([&] {
        MousePoint from;
        {
            CriticalSection::Scope pending(m_pendingLock);
            // A move parked during the last frame is older than this one;
            // sent after it, it would drag the tool back.
            m_movePending = false;
            // Read only now, since processPendingMouseMove may have moved m_lastMouse on after the
            // first check.
            from = m_lastMouse;
            m_lastMouse = to;
        }
        dispatchMove(from, to, flags);
    });
    m_renderer.redraw(false);
}

void Input::processPendingMouseMove()
{
    MousePoint from;
    MousePoint to;
    int flags = 0;
    {
        CriticalSection::Scope pending(m_pendingLock);
        // Neither enters the context nor asks for a redraw, unlike onMouseMove; both are left to
        // the caller.
        if (!m_movePending)
            return;
        m_movePending = false;
        from = m_lastMouse;
        to = MousePoint{m_pendingX, m_pendingY};
        flags = m_pendingFlags;
        // Moved on under the same lock that cleared the flag, so the next move does not count this
        // distance again.
        m_lastMouse = to;
    }
    dispatchMove(from, to, flags);
}

bool Input::isMovePending()
{
    CriticalSection::Scope pending(m_pendingLock);
    return m_movePending;
}

MousePoint Input::getLastMouse()
{
    CriticalSection::Scope pending(m_pendingLock);
    return m_lastMouse;
}

// Runs outside the tool-input lock, the last of the order: a tool's move may
// take the engine lock (a pose drag settles the figure).
void Input::dispatchMove(MousePoint from, MousePoint to, int flags)
{
    Tool* current = m_tools.getCurrent();
    // An answer other than 0 means the tool has used the move; 0 offers it to the selection tool.
    if (current && current->dispatchMouseMove(from, to, flags) != 0)
        return;
    if (Tool* selection = fallbackFor(current))
        selection->dispatchMouseMove(from, to, flags);
}

// ---------------------------------------------------------------- buttons

void Input::onLeftButtonDown(int flags, int x, int y)
{
    const MousePoint point{x, y};
    m_state.m_contextMenuShown = false;
    withContext([&] {
        updateButtonChord(flags);
        {
            CriticalSection::Scope pending(m_pendingLock);
            // The first step of a drag is measured from the press, not from where the last handled
            // move ended.
            m_lastMouse = point;
        }
        m_state.m_leftDown = true;
        // Tools work with the camera of the active viewport, so the one under the cursor is made
        // active before a tool sees the press.
        m_viewports.selectViewportAt(x, y);
        Tool* current = m_tools.getCurrent();
        if (current && current->dispatchLeftDown(point, flags) != 0)
            return;
        Tool* selection = fallbackFor(current);
        if (!selection)
            return;
        // Reached when the current tool declines the press. The selection tool then looks for a
        // handle, and a number of 0 or more goes back to the current tool through onPicked.
        // ForceApplicationTool does both steps itself and answers 1, so its presses end above.
        const int handle = selection->dispatchLeftDown(point, flags);
        if (handle >= 0 && current)
            current->onPicked(point, handle);
    });
    m_renderer.redraw(false);
}

void Input::onLeftButtonUp(int flags, int x, int y)
{
    const MousePoint point{x, y};
    // The release ends whatever happens inside it.
    struct ReleaseScope {
        // While this flag is set, selectionChanged only notes a new event kind. Otherwise the
        // current tool could be replaced while its own release is still running.
        explicit ReleaseScope(ToolInputState& state) : m_state(state) { m_state.m_inLeftRelease = true; }
        ~ReleaseScope() { m_state.m_inLeftRelease = false; }
        ReleaseScope(const ReleaseScope&) = delete;
        ReleaseScope& operator=(const ReleaseScope&) = delete;
        ToolInputState& m_state;
    } release(m_state);
    withContext([&] {
        updateButtonChord(flags);
        // The next updateCameraFocus hands this to the camera tool and sets it back to 0.
        m_state.m_focusMode = 1;
        m_state.m_leftDown = false;
        Tool* current = m_tools.getCurrent();
        if (!current)
            return;
        // Both answers are taken before the release is dispatched, because the release may end the
        // drag they describe.
        const bool dragged = current->isLeftDragged();
        const bool passesClick = current->passesClickToSelection();
        if (current->dispatchLeftUp(point, flags) != 0)
            return;
        if (Tool* selection = fallbackFor(current)) {
            // Only a click that did not turn into a drag may select, and only for a tool that lets
            // clicks through.
            if (passesClick && !dragged)
                m_selectionTool->setClickSelects(true);
            selection->dispatchLeftUp(point, flags);
            // The current tool hears of the release again once the selection tool has dealt with
            // it, so a tool that answers 0 must bear being told twice.
            current->dispatchLeftUp(point, flags);
        }
    });
    // Applies the kind change noted during the release, now that no tool is handling it any more.
    if (m_state.m_kindChangePending)
        applySelectedEventKind();
    m_renderer.redraw(false);
}

void Input::onMiddleButtonDown(int flags, int x, int y)
{
    const MousePoint point{x, y};
    withContext([&] {
        updateButtonChord(flags);
        // The tool hears of the press before the viewport under the cursor is made active, so it
        // still finds the former one active. Left and right presses go the other way round.
        if (Tool* current = m_tools.getCurrent())
            current->dispatchMiddleDown(point, flags);
        m_viewports.selectViewportAt(x, y);
        CriticalSection::Scope pending(m_pendingLock);
        m_lastMouse = point;
    });
    m_renderer.redraw(false);
}

void Input::onMiddleButtonUp(int flags, int x, int y)
{
    const MousePoint point{x, y};
    withContext([&] {
        if (Tool* current = m_tools.getCurrent())
            current->dispatchMiddleUp(point, flags);
        // Comes after the dispatch, so the tool still finds the chord state of the press while it
        // handles the release.
        updateButtonChord(flags);
    });
    m_renderer.redraw(false);
}

void Input::onRightButtonDown(int flags, int x, int y)
{
    const MousePoint point{x, y};
    m_state.m_contextMenuShown = false;
    // A right press during a left drag waits for its release, which cancels
    // the drag.
    if (m_state.m_leftDown)
        return;
    withContext([&] {
        updateButtonChord(flags);
        {
            CriticalSection::Scope pending(m_pendingLock);
            m_lastMouse = point;
        }
        m_viewports.selectViewportAt(x, y);
        // Both keys are needed. With Shift or Control alone the press goes on to the tools.
        if ((flags & kAnchorFlags) == kAnchorFlags) {
            m_anchor = point;
            return;
        }
        Tool* current = m_tools.getCurrent();
        if (current && current->dispatchRightDown(point, flags) != 0)
            return;
        if (Tool* selection = fallbackFor(current))
            selection->dispatchRightDown(point, flags);
    });
    m_renderer.redraw(false);
}

void Input::onRightButtonUp(int flags, int x, int y)
{
    const MousePoint point{x, y};
    Tool* current = m_tools.getCurrent();
    // The camera and selection tools are left out, so a right release during their left drag takes
    // the ordinary path below.
    if (m_state.m_leftDown && current && current != m_cameraTool && current != m_selectionTool) {
        // The drag ends here and is taken back, but only a drag whose end
        // left a step in the history: undoing otherwise would take back an
        // earlier, unrelated edit.
        bool recorded = false;
        withContext([&] {
            InputHistoryWatch watch;
            current->dispatchLeftUp(point, flags);
            recorded = watch.recorded();
        });
        // The undo runs outside the context and after the watch is destroyed, so its own change
        // notice cannot be taken for a recorded step.
        if (recorded)
            undoLastStep();
        m_renderer.redraw(false);
        return;
    }
    // After a chord the release goes to the tools instead of opening the menu, so a navigation
    // with several buttons does not end in one.
    if (m_state.m_contextMenuEnabled && !m_state.m_buttonChord) {
        m_state.m_contextMenuShown = true;
        m_renderer.requestRedraw();
        if (m_state.m_parentWindow)
            m_state.m_parentWindow->showContextMenu(point);
    } else {
        withContext([&] {
            Tool* tool = m_tools.getCurrent();
            if (tool && tool->dispatchRightUp(point, flags) != 0)
                return;
            if (Tool* selection = fallbackFor(tool))
                selection->dispatchRightUp(point, flags);
        });
    }
    // Comes after the test above, because with no button left down this call can clear the chord
    // that the test depends on.
    updateButtonChord(flags);
    m_renderer.redraw(false);
}

void Input::onLeftButtonDoubleClick(int flags, int x, int y)
{
    const MousePoint point{x, y};
    // The next tool is only chosen inside the context; the switch and its redraw request follow
    // after it.
    int next = ToolNumbers::kNone;
    withContext([&] {
        m_viewports.selectViewportAt(x, y);
        Tool* current = m_tools.getCurrent();
        if (!current || current->dispatchDoubleClick(point, flags) != 0)
            return;
        // The handle under the cursor, without starting a selection drag.
        const int handle = m_selectionTool->leftDown(point, flags);
        if (handle < 0)
            return;
        current->onPicked(point, handle);
        // The tool is asked a second time now that it knows the handle. Cycling goes on only if it
        // declines again and has a handle engaged.
        if (current->dispatchDoubleClick(point, flags) != 0 || !current->isHandleEngaged())
            return;
        const auto at = std::find(m_cycleTools.begin(), m_cycleTools.end(), m_tools.getCurrentIndex());
        // Translate leads to rotate, rotate to resize, and resize back to translate; a tool
        // outside the list changes nothing. While a force event is selected, setActiveTool turns
        // the rotate step into the force tool, which is not in the list, so the cycle ends there.
        if (at != m_cycleTools.end())
            next = std::next(at) == m_cycleTools.end() ? m_cycleTools.front() : *std::next(at);
    });
    if (next != ToolNumbers::kNone)
        setActiveTool(next);
    m_renderer.redraw(false);
}

void Input::onMouseWheel(int, int delta, int, int)
{
    // The low 16 bits are read as a signed number, so 0xFF88 becomes -120 while 120 stays 120. The
    // wheel goes to the camera tool whichever tool is current.
    withContext([&] { m_cameraTool->wheel(static_cast<std::int16_t>(delta & 0xFFFF)); });
    m_renderer.redraw(false);
}

// --------------------------------------------------------------- commands

void Input::executeViewCommand(int command)
{
    // The two commands that only switch tools run outside the context; the others share one job in
    // the default case.
    switch (command) {
    case kSuspendForCamera:
        if (m_tools.getCurrent() == m_cameraTool)
            return;
        m_tools.setCurrent(ToolNumbers::kCamera, true);
        break;
    case kRestoreRequestedTool:
        m_tools.setCurrent(m_requestedTool, false);
        break;
    default:
        withContext([&] {
            // Each pair's second view when the active camera shows the first.
            const auto toggleView = [this](const char* first, const char* second) {
                // From the first view this goes to the second; from the second, or from an
                // unrelated view, it goes to the first.
                m_viewports.showView(m_viewports.getActiveCameraName() == first ? second : first);
            };
            switch (command) {
            case kToggleCoordinateSystem:
                if (Tool* current = m_tools.getCurrent())
                    if (ToolClient* client = current->getClient())
                        client->toggleLocalCoordinates();
                break;
            case kZoomIn:
            case kZoomOut: {
                const int step = command == kZoomIn ? kZoomStepPixels : -kZoomStepPixels;
                // Zooming is a made-up vertical drag. Control, Shift and the right button match a
                // dolly row of the camera tool's table as long as Alt is up, so the step is scaled
                // by the user's mouse dolly factor.
                m_cameraTool->mouseMove(MousePoint{0, 0}, MousePoint{0, step},
                                        MouseKeyFlags::kRight | MouseKeyFlags::kShift | MouseKeyFlags::kControl);
                break;
            }
            case kFocusViewport:
                if (Tool* current = m_tools.getCurrent())
                    current->focusSelection(0);
                break;
            case kResetViewport:
                m_cameraTool->resetView();
                break;
            case kToggleGrid:
                m_renderer.toggleGrid();
                break;
            case kToggleUpAxis:
                m_cameraTool->toggleUpAxis();
                break;
            case kPerspectiveView:
                m_viewports.showView("Perspective View");
                break;
            case kFrontBackView:
                toggleView("Front View", "Back View");
                break;
            case kLeftRightView:
                toggleView("Left View", "Right View");
                break;
            case kTopBottomView:
                toggleView("Top View", "Bottom View");
                break;
            case kTopLeftViewport:
                m_viewports.setActiveView(kTopLeftViewportIndex);
                break;
            case kTopRightViewport:
                m_viewports.setActiveView(kTopRightViewportIndex);
                break;
            case kBottomLeftViewport:
                m_viewports.setActiveView(kBottomLeftViewportIndex);
                break;
            case kBottomRightViewport:
                m_viewports.setActiveView(kBottomRightViewportIndex);
                break;
            case kToggleOrthoRotationLock:
                m_viewports.setOrthoRotationLocked(!m_viewports.isOrthoRotationLocked());
                break;
            case kToggleLinkedCameras:
                m_viewports.setLinked(!m_viewports.isLinked());
                break;
            case kToggleMultiView:
                // A layout other than the single view goes back to the single view.
                m_viewports.setMultiView(m_viewports.getMultiView() == ViewportManager::kSingleView
                                             ? ViewportManager::kFourViews
                                             : ViewportManager::kSingleView);
                break;
            default:
                break;
            }
        });
        break;
    }
    m_renderer.redraw(false);
}

// ---------------------------------------------------------------- drawing

void Input::drawToolGraphics(int renderMode, ViewportRecord* viewport)
{
    const bool picking = renderMode == GL_SELECT;
    if (picking) {
        // Declared before the drawing so that the marker is on the name stack for all of it.
        ToolPickNameScope marker;
        ToolAttributeScope attributes;
        if (Tool* tool = m_tools.getCurrent()) {
            // The scene drawn before may have left wireframe mode or wide lines set, so both are
            // given fixed values.
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glLineWidth(1.0f);
            tool->draw(renderMode, viewport);
        }
        // Leaves before the rubber band, which therefore cannot be hit by a pick.
        return;
    }
    ToolAttributeScope attributes;
    if (Tool* tool = m_tools.getCurrent()) {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glLineWidth(1.0f);
        tool->draw(renderMode, viewport);
    }
    // Drawn whichever tool is current, since the selection tool can be handling a drag as the
    // fallback. Only the active viewport gets the band.
    if (viewport && viewport == &m_viewports.getActiveViewport())
        m_selectionTool->drawRubberBand(viewport);
}

void Input::updateCameraFocus()
{
    m_cameraTool->focusSelection(m_state.m_focusMode);
    // Cleared after use, so the 1 set by a left release acts once and later calls pass 0.
    m_state.m_focusMode = 0;
}

void Input::onSelectionTransformChanged()
{
    const RendererLock drawing(m_renderer);
    // A tool with an engaged handle keeps its own frame, as a sync would pull it away in mid-drag.
    // The camera tool always calls itself engaged, so it is never synced here.
    Tool* current = m_tools.getCurrent();
    if (current && !current->isHandleEngaged() && !m_renderer.isCameraTracking())
        current->syncHandleToClient();
}

// ---------------------------------------------------------------- cameras

void Input::registerCamera(std::unique_ptr<Camera> camera)
{
    // The camera is moved out of a parameter captured by reference, so withContext has to run the
    // job once and before it returns.
    withContext([&] { m_viewports.registerCamera(std::move(camera)); });
}

void Input::removeCamera(const Camera* camera)
{
    withContext([&] { m_viewports.removeCamera(camera); });
}

void Input::renameCamera(const std::string& name, const std::string& newName)
{
    withContext([&] { m_viewports.renameCamera(name, newName); });
}

void Input::getCameraNames(std::vector<std::string>& names)
{
    withContext([&] { m_viewports.getCameraNames(names); });
}

void Input::setActiveViewportCamera(const std::string& name)
{
    withContext([&] { m_viewports.setActiveViewportCamera(name); });
    m_renderer.redraw(false);
}

std::string Input::getActiveViewportCameraName()
{
    std::string name;
    // The job fills a local variable, so the result depends on withContext having finished it on
    // return.
    withContext([&] { name = m_viewports.getActiveCameraName(); });
    return name;
}

std::size_t Input::getCameraCount()
{
    std::size_t count = 0;
    withContext([&] { count = m_viewports.getCameraCount(); });
    return count;
}

// ---------------------------------------------------------- notifications

void Input::modeChanged(OrvSMode* mode)
{
    const RendererLock drawing(m_renderer);
    // Only the tool to return to is changed; the current tool stays until a command restores the
    // requested one.
    m_requestedTool = ToolNumbers::kSelection;
    // The drawing frames the active viewport in the simulation colour while
    // the simulation mode is current.
    m_viewports.setSimulationMode(mode != nullptr && mode->isSimulationMode());
}

void Input::containerChanged(int)
{
    Tool* force = m_tools.getTool(ToolNumbers::kForceApplication);
    if (!force || m_tools.getCurrent() != force)
        return;
    const RendererLock drawing(m_renderer);
    // A plain sync would bring in the new transform but keep the old strength; refresh works the
    // strength out again from the magnitude.
    if (auto* forceTool = dynamic_cast<ForceApplicationTool*>(force))
        forceTool->refresh();
    else
        force->syncHandleToClient();
    m_renderer.requestRedraw();
}

void Input::selectionChanged(SelectionEventSource* source)
{
    // Saved before the new kind replaces it, because applySelectedEventKind compares the two to
    // see a pose edit begin or end.
    m_state.m_previousEventKind = m_state.m_selectedEventKind;
    QXData::TriggeredEventData* event = nullptr;
    // Only one selected node with exactly one selected event counts. With two events, or an event
    // and two nodes, the kind becomes kNoEventKind.
    if (source && source->getSelectedObjectNodes().size() == 1 && source->getSelectedTriggeredEvents().size() == 1)
        event = source->getSelectedTriggeredEvents().front();
    if (event) {
        m_state.m_selectedEventKind = event->getEventType();
        // m_selectedEvent still holds the event of the previous notice, so this comparison has to
        // come before the assignment below.
        m_state.m_sameEventAsBefore = event == m_state.m_selectedEvent;
    } else {
        m_state.m_selectedEventKind = ToolInputState::kNoEventKind;
        m_state.m_sameEventAsBefore = false;
    }
    m_state.m_selectedEvent = event;
    if (m_state.m_inLeftRelease)
        m_state.m_kindChangePending = true;
    else
        applySelectedEventKind();
    // Asked for after the switch above, so a tool that has just taken over gets the notice, not
    // the one it replaced.
    if (Tool* current = m_tools.getCurrent())
        current->onSelectionEvent(source);
}

void Input::applySelectedEventKind()
{
    constexpr int kPose = ToolInputState::kDesiredPoseEventKind;
    // Three cases concern poses: leaving a pose event, coming to one, and going from one to
    // another. After them the rotate and force tools are exchanged to suit the new kind.
    const int previous = m_state.m_previousEventKind;
    const int kind = m_state.m_selectedEventKind;
    ToolClient* client = m_selectionTool->getClient();
    // Re-activating the current tool through the selection tool starts it
    // afresh on the new pose.
    const auto reactivate = [this] {
        // Read first, since the next line makes the selection tool current.
        const int current = m_tools.getCurrentIndex();
        setActiveTool(ToolNumbers::kSelection);
        setActiveTool(current);
    };
    if (previous == kPose && kind != kPose) {
        // The suspender lives to the end of the branch, so it spans both the restored poses and
        // the tool's fresh start.
        RuntimeEngine::SimulationSuspender suspend(RuntimeEngine::getInstance(), true);
        if (client)
            client->restoreCharacterPoses();
        reactivate();
    } else if (kind == kPose && previous != kPose) {
        RuntimeEngine::SimulationSuspender suspend(RuntimeEngine::getInstance(), false);
        // The old tool is put away before the client begins the pose edit, and the pose tool
        // becomes current only once that has begun.
        setActiveTool(ToolNumbers::kSelection);
        if (client)
            client->editSelectedEventPose();
        setActiveTool(ToolNumbers::kPose);
        if (auto* mode = dynamic_cast<OrvSMode*>(ApplicationMode::getCurrent()))
            mode->selectPoseTool();
    } else if (kind == kPose && !m_state.m_sameEventAsBefore) {
        // Reached for a different pose event than before. Selecting the same one again takes none
        // of these branches, so its edit is not started over.
        RuntimeEngine::SimulationSuspender suspend(RuntimeEngine::getInstance(), false);
        if (client)
            client->editSelectedEventPose();
        reactivate();
    }
    // Read after the pose cases, which may have switched tools. A force event turns rotate into
    // the force tool, and another kind turns it back. The way back holds because setActiveTool
    // redirects rotate only while a force event is selected.
    const int current = m_tools.getCurrentIndex();
    if (kind == ToolInputState::kForceEventKind && current == ToolNumbers::kRotate)
        setActiveTool(ToolNumbers::kForceApplication);
    else if (kind != ToolInputState::kForceEventKind && current == ToolNumbers::kForceApplication)
        setActiveTool(ToolNumbers::kRotate);
    m_state.m_kindChangePending = false;
    m_renderer.requestRedraw();
}

void Input::setPoseToolSetting(PoseToolSetting setting)
{
    Tool* pose = m_tools.getTool(ToolNumbers::kPose);
    if (!pose)
        return;
    // The renderer draws the handle the mode shows.
    withContext([&] { pose->setMode(static_cast<int>(setting)); });
    m_renderer.requestRedraw();
}

// --------------------------------------------------------------- settings

void Input::resetDefaults()
{
    m_state.m_pickingSensitivity = kDefaultPickingSensitivity;
    // Gives the buffer its default size and clears what earlier picks left in it.
    m_state.m_pickBuffer.assign(kDefaultPickBufferEntries, 0);
    m_state.m_selectRectColor = QX::Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_cameraTool->resetCalibration();
    m_tools.setCurrent(ToolNumbers::kSelection, false);
}

AdvXMLParser::Element& Input::saveToElement(AdvXMLParser::Element& element)
{
    m_selectionTool->saveSettings(element.addElement("SelectionTool"));
    m_cameraTool->saveSettings(element.addElement("CameraTool"));
    // The child is written even when there is no force tool, and then stays empty. loadSettings
    // finds all three children by name, so the names have to change in both places.
    AdvXMLParser::Element& force = element.addElement("ForceTool");
    if (Tool* tool = m_tools.getTool(ToolNumbers::kForceApplication))
        tool->saveSettings(force);
    return element;
}

void Input::loadFromElement(AdvXMLParser::Element& element)
{
    StoredNumbers numbers;
    loadSettings(element, numbers);
    // Thrown only after the whole element has been read, so one refused number does not keep the
    // remaining settings from loading. Of several refusals the first is reported.
    if (!numbers.refused().empty())
        throw numbers.refused().front();
}

void Input::loadSettings(AdvXMLParser::Element& element, StoredNumbers& numbers)
{
    // The children may come in any order and unknown names are passed over. A tool without a child
    // keeps the settings it has.
    for (AdvXMLParser::ElementIterator child(element); !child.atEnd(); ++child) {
        const std::string& name = child->getName();
        if (name == "SelectionTool") {
            m_selectionTool->loadSettings(*child, numbers);
            // Without a stored colour the band goes back to white, so a colour from an earlier
            // load does not linger.
            if (AdvXMLParser::XMLNode::isNull(child->getElement("SelectRectColor")))
                m_state.m_selectRectColor = QX::Color(1.0f, 1.0f, 1.0f, 1.0f);
        } else if (name == "CameraTool") {
            m_cameraTool->loadSettings(*child, numbers);
        } else if (name == "ForceTool") {
            m_tools.setCurrent(ToolNumbers::kForceApplication, false);
            if (Tool* force = m_tools.getTool(ToolNumbers::kForceApplication))
                force->loadSettings(*child, numbers);
        }
    }
    // Loading ends with the selection tool current, which also takes back the switch made for the
    // ForceTool child.
    m_tools.setCurrent(ToolNumbers::kSelection, false);
}
