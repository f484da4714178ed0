/*
 * Hosts the renderer in a frame view window and passes mouse, wheel and paint events, menu
 * commands and frame queries on to the renderer or its input. Create makes the window, attaches
 * the renderer and then takes over the window's events; DestroyWindow detaches the renderer before
 * the window goes. Both can be absent, so handlers and commands test for the renderer or call
 * isBound first, and do nothing or give a neutral answer without them. Changes to layout and
 * display settings are made under a RendererLock and followed by a redraw request. Selection
 * callbacks from the engine keep two flags, from which the status text and, for one of them, the
 * cursor are chosen.
 */
#include "app/views/viewport/RenderView.h"

#include "app/controls/GuiMessages.h"
#include "base/core/persist/Color.h"
#include "events/TriggeredEventData.h"
#include "platform/os/SuiteFolders.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/views/FrameView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCursor.h"
#include "platform/ui/SystemColors.h"
#include "runtime/OrvSEngine.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "tools/Input.h"
#include "tools/Tool.h"
#include "tools/ToolList.h"
#include "tools/ToolNumbers.h"
#include "tools/viewports/ViewportManager.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Pixels of the selection cursor's picture that let what is below show.
constexpr platform::ui::Color kSelectionCursorTransparent{255, 0, 255};
// A system colour component as the renderer takes it.
constexpr float kColourComponentScale = 255.0f;

// The frame view's key flags that the viewport input takes: both use the one
// set of mouse-key flags.
int toInputKeyFlags(int viewFlags)
{
    namespace Keys = platform::ui::MouseKeyFlags;
    // Any bit outside these five is dropped: left and shift together with some other flag arrive
    // as left and shift alone.
    return viewFlags & (Keys::kLeft | Keys::kRight | Keys::kMiddle | Keys::kShift | Keys::kControl);
}

// A null result is a normal outcome: updateCursor then shows the arrow even while selecting. Only
// ImageError is turned into null; another exception would leave the RenderView constructor.
std::unique_ptr<platform::ui::ImageCursor> loadSelectionCursor()
{
    const std::filesystem::path file = platform::os::SuiteFolders::find().data / "cursors" /
                                       (std::to_string(RenderView::kSelectionCursorId) + ".bmp");
    // With an error code the check reports a path it cannot examine as no file, where the other
    // overload would throw.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return nullptr;
    try {
        return std::make_unique<platform::ui::ImageCursor>(
            platform::ui::Image::loadBmpFile(file),
            platform::ui::ImageCursor::HotSpot{RenderView::kSelectionCursorHotSpotX,
                                               RenderView::kSelectionCursorHotSpotY},
            kSelectionCursorTransparent);
    } catch (const platform::ui::ImageError&) {
        // An unreadable picture leaves the arrow.
        return nullptr;
    }
}

} // namespace

RenderView::RenderView(OrvSEngine* engine, MainFrameInterface* frame)
    : m_engine(engine), m_frame(frame), m_selectingCursor(loadSelectionCursor())
{
    // Listening starts here, before Create has made a window, so the selection callbacks must cope
    // with having no renderer yet.
    if (m_engine) {
        m_engine->addToolSelectionListener(this);
        m_engine->addSelectionListener(this);
    }
}

RenderView::~RenderView()
{
    // Goes through DestroyWindow rather than leaving the window to the member's destructor, so
    // that the frame and the input let go of this view first. The engine is used below and so has
    // to outlive the view.
    if (m_window)
        DestroyWindow();
    if (m_engine) {
        m_engine->removeToolSelectionListener(this);
        m_engine->removeSelectionListener(this);
    }
}

bool RenderView::Create(platform::ui::Widget& parent)
{
    // A view has one window at a time: a second Create fails and leaves the first window as it is.
    if (m_window)
        return false;
    m_window = std::make_unique<platform::ui::FrameView>(parent);
    // OnCreate attaches the renderer to m_window, so the window has to be stored before this call.
    if (OnCreate() == -1) {
        m_window.reset();
        return false;
    }
    // Has to follow OnCreate: routed earlier, these handlers would be replaced by the ones the
    // renderer sets when it attaches.
    routeWindowEvents();
    return true;
}

void RenderView::DestroyWindow()
{
    if (!m_window)
        return;
    // The renderer shuts down while its window still exists; only then is the window destroyed.
    OnDestroy();
    m_window.reset();
}

void RenderView::routeWindowEvents()
{
    using platform::ui::FrameView;
    // The handlers below capture this. That holds because the view owns the window and destroys it
    // no later than in its own destructor.
    FrameView& view = *m_window;
    // These replace the handlers the renderer set when it took the view, so
    // that every mouse event takes one route, through here.
    view.onResize([this](int width, int height) { OnSize(width, height); });
    view.onMouseMove([this](int flags, int x, int y) { OnMouseMove(toInputKeyFlags(flags), x, y); });
    view.onButtonDown([this](FrameView::Button button, int flags, int x, int y) {
        const int keys = toInputKeyFlags(flags);
        switch (button) {
        case FrameView::Button::Left:
            OnLButtonDown(keys, x, y);
            break;
        case FrameView::Button::Middle:
            OnMButtonDown(keys, x, y);
            break;
        case FrameView::Button::Right:
            OnRButtonDown(keys, x, y);
            break;
        }
    });
    view.onButtonUp([this](FrameView::Button button, int flags, int x, int y) {
        const int keys = toInputKeyFlags(flags);
        switch (button) {
        case FrameView::Button::Left:
            OnLButtonUp(keys, x, y);
            break;
        case FrameView::Button::Middle:
            OnMButtonUp(keys, x, y);
            break;
        case FrameView::Button::Right:
            OnRButtonUp(keys, x, y);
            break;
        }
    });
    view.onDoubleClick([this](FrameView::Button button, int flags, int x, int y) {
        const int keys = toInputKeyFlags(flags);
        // A middle double click has no handler: its second press is lost,
        // as the window system's unhandled message is.
        if (button == FrameView::Button::Left)
            OnLButtonDblClk(keys, x, y);
        else if (button == FrameView::Button::Right)
            OnRButtonDblClk(keys, x, y);
    });
    view.onWheel([this](int flags, int delta, int x, int y) { OnMouseWheel(toInputKeyFlags(flags), delta, x, y); });
    view.onContextMenu([this](int x, int y) { OnContextMenu(x, y); });
    view.onPaint([this] { OnPaint(); });
}

// Window events

int RenderView::OnCreate()
{
    // Attaching may yield no renderer. Creation still succeeds then, and the view stays an empty
    // window whose commands do nothing.
    m_renderer = Renderer::attachToWindow(m_window.get());
    if (m_renderer) {
        // An input of another type leaves m_input null; the commands that need only the renderer
        // still work.
        m_input = dynamic_cast<Input*>(m_renderer->getInput());
        if (m_input)
            m_input->setParentWindow(this);
        const platform::ui::Color face = platform::ui::SystemColors::get(platform::ui::SystemColors::kButtonFace);
        // Held to the end of this block, so the background is not changed in the middle of
        // drawing.
        const RendererLock drawing(*m_renderer);
        // Components run from 0 to 255 and the renderer takes 0 to 1, so a face component of 204
        // becomes 0.8. The alpha of 1 is opaque.
        m_renderer->setBackgroundColour(QX::Color(face.red / kColourComponentScale, face.green / kColourComponentScale,
                                                  face.blue / kColourComponentScale, 1.0f));
    }
    return 0;
}

void RenderView::OnSize(int width, int height)
{
    // A minimised window has no area to lay the viewports out in.
    if (m_window && width >= 1 && height >= 1 && m_renderer)
        m_renderer->resize(width, height);
}

void RenderView::takeFocusAndCapture()
{
    // Capture keeps moves and the release coming here when a drag leaves the window; without it
    // the button-down flag could stay set.
    if (m_window) {
        m_window->takeFocus();
        m_window->captureMouse();
    }
}

void RenderView::releaseCapture()
{
    if (m_window)
        m_window->releaseMouse();
}

void RenderView::OnLButtonDown(int flags, int x, int y)
{
    // Recorded whether or not an input is bound. OnMouseMove reads the three button flags to tell
    // a drag that began here from a pointer passing over.
    m_leftButtonDown = true;
    takeFocusAndCapture();
    updateCursor();
    if (isBound())
        m_input->onLeftButtonDown(flags, x, y);
}

void RenderView::OnMButtonDown(int flags, int x, int y)
{
    m_middleButtonDown = true;
    takeFocusAndCapture();
    if (isBound())
        m_input->onMiddleButtonDown(flags, x, y);
}

void RenderView::OnRButtonDown(int flags, int x, int y)
{
    m_rightButtonDown = true;
    takeFocusAndCapture();
    if (isBound())
        m_input->onRightButtonDown(flags, x, y);
}

void RenderView::OnMouseMove(int flags, int x, int y)
{
    updateCursor();
    // Only a drag that began here moves anything.
    if ((m_leftButtonDown || m_rightButtonDown || m_middleButtonDown) && isBound())
        m_input->onMouseMove(flags, x, y);
}

void RenderView::OnLButtonUp(int flags, int x, int y)
{
    // Cleared first, so a later move no longer counts as a left drag. The input hears of the
    // release before the capture is given up.
    m_leftButtonDown = false;
    if (isBound())
        m_input->onLeftButtonUp(flags, x, y);
    releaseCapture();
}

void RenderView::OnMButtonUp(int flags, int x, int y)
{
    m_middleButtonDown = false;
    if (isBound())
        m_input->onMiddleButtonUp(flags, x, y);
    releaseCapture();
}

void RenderView::OnRButtonUp(int flags, int x, int y)
{
    m_rightButtonDown = false;
    if (isBound())
        m_input->onRightButtonUp(flags, x, y);
    releaseCapture();
}

void RenderView::OnLButtonDblClk(int flags, int x, int y)
{
    // Unlike a press, this sets no button flag and takes no capture, so moves before the next
    // press are not passed on as a drag.
    if (isBound())
        m_input->onLeftButtonDoubleClick(flags, x, y);
}

void RenderView::OnRButtonDblClk(int flags, int x, int y)
{
    // The input has no right double click of its own here: it gets the second click as a complete
    // press and release, which also leaves the button flag and the capture cleared.
    OnRButtonDown(flags, x, y);
    OnRButtonUp(flags, x, y);
}

bool RenderView::OnMouseWheel(int flags, int delta, int x, int y)
{
    if (isBound())
        m_input->onMouseWheel(flags, delta, x, y);
    // The result is false even when the input took the wheel; the handler set in routeWindowEvents
    // ignores it.
    return false;
}

void RenderView::OnPaint()
{
    // Every paint names this view to the frame again; OnDestroy withdraws it with null.
    if (m_frame)
        m_frame->setRenderView(this);
    // Nothing is drawn here: the renderer is only asked to draw.
    if (m_renderer)
        m_renderer->requestRedraw();
}

void RenderView::OnContextMenu(int x, int y)
{
    showContextMenu(MousePoint{x, y});
}

void RenderView::OnDestroy()
{
    // The frame lets go first, so it no longer holds this view while the renderer is taken down.
    if (m_frame)
        m_frame->setRenderView(nullptr);
    if (m_renderer) {
        // The input outlives this view with the renderer; it must not ask a
        // view that is gone for its menu.
        if (m_input)
            m_input->setParentWindow(nullptr);
        m_renderer->shutdown();
    }
    // With the pointers cleared, later commands fall through their checks. Clearing the button
    // flags keeps a window made by another Create from starting in the middle of a drag.
    m_renderer = nullptr;
    m_input = nullptr;
    m_leftButtonDown = m_rightButtonDown = m_middleButtonDown = false;
}

void RenderView::OnClose()
{
    if (m_renderer)
        m_renderer->shutdown();
    DestroyWindow();
}

// Cursor and context menu

void RenderView::updateCursor()
{
    // Runs on every mouse move and left press, so a change of m_selecting reaches the cursor at
    // the next of these. The special cursor needs both the selecting state and a picture that
    // loaded.
    if (!m_window)
        return;
    if (m_selecting && m_selectingCursor)
        m_selectingCursor->applyTo(*m_window);
    else
        platform::ui::setCursor(*m_window, platform::ui::CursorShape::Arrow);
}

void RenderView::showContextMenu(MousePoint point)
{
    if (!m_window)
        return;
    // A menu opened from the keyboard carries a marker position instead of a pointer position, so
    // it is moved to the middle: (400, 300) in an 800 by 600 window. This comes before the
    // conversion because the middle is in client coordinates.
    if (point.x == platform::ui::FrameView::kKeyboardMenuX && point.y == platform::ui::FrameView::kKeyboardMenuY)
        point = MousePoint{m_window->width() / 2, m_window->height() / 2};
    const platform::ui::FrameView::Point screen = m_window->clientToScreen({point.x, point.y});
    if (m_frame)
        m_frame->showViewportContextMenu({screen.x, screen.y});
}

// Commands

void RenderView::runInputCommand(int code)
{
    if (isBound())
        m_input->executeViewCommand(code);
}

void RenderView::showFourViews()
{
    if (!m_renderer)
        return;
    // The lock lasts until the method returns, so the redraw request is made under it too. The
    // other layout and display commands follow the same pattern.
    const RendererLock drawing(*m_renderer);
    m_renderer->setFourViewLayout(ViewportManager::kFourViews);
    m_renderer->requestRedraw();
}

void RenderView::showCurrentViewOnly()
{
    if (!m_renderer)
        return;
    const RendererLock drawing(*m_renderer);
    m_renderer->setFourViewLayout(ViewportManager::kSingleView);
    m_renderer->requestRedraw();
}

void RenderView::toggleViewLayout()
{
    if (!m_renderer)
        return;
    const RendererLock drawing(*m_renderer);
    // The layout is compared with the constants rather than taken as yes or no: any layout other
    // than the single view switches to the single view, and the single view switches to four.
    m_renderer->setFourViewLayout(m_renderer->isFourViewLayout() != ViewportManager::kSingleView
                                      ? ViewportManager::kSingleView
                                      : ViewportManager::kFourViews);
    m_renderer->requestRedraw();
}

void RenderView::toggleOrthoLock()
{
    if (!m_renderer)
        return;
    const RendererLock drawing(*m_renderer);
    m_renderer->toggleOrthoLock();
    m_renderer->requestRedraw();
}

void RenderView::toggleLinkedCameras()
{
    if (!m_renderer)
        return;
    const RendererLock drawing(*m_renderer);
    m_renderer->toggleCameraSync();
    m_renderer->requestRedraw();
}

void RenderView::showCamera(const std::string& name)
{
    if (isBound())
        m_input->setActiveViewportCamera(name);
}

void RenderView::showListedCamera(int position)
{
    // A position outside the list changes nothing.
    if (const std::optional<std::string> name = listedCamera(position))
        showCamera(*name);
}

bool RenderView::showsFourViews()
{
    return m_renderer && m_renderer->isFourViewLayout() == ViewportManager::kFourViews;
}

bool RenderView::showsCurrentViewOnly()
{
    // Any layout value at or below kSingleView counts as the single view, not just that one value.
    return m_renderer && m_renderer->isFourViewLayout() <= ViewportManager::kSingleView;
}

bool RenderView::isOrthoLocked()
{
    // Asks the renderer that the Renderer class hands out, not m_renderer, so the answer does not
    // depend on this view having a window. No renderer reads as unlocked.
    Renderer* renderer = Renderer::initialiseIfNeeded();
    return renderer && renderer->isOrthoLocked();
}

bool RenderView::areCamerasLinked()
{
    return m_renderer && m_renderer->isCameraSyncOn();
}

bool RenderView::showsCamera(const std::string& name)
{
    return isBound() && m_input->getActiveViewportCameraName() == name;
}

bool RenderView::showsListedCamera(int position)
{
    const std::optional<std::string> name = listedCamera(position);
    return name && showsCamera(*name);
}

std::optional<std::string> RenderView::listedCamera(int position)
{
    // The list is fetched anew on each call, so a position always refers to the cameras as they
    // are now. With three names, 0 to 2 give a name while -1 and 3 give none; without an input the
    // list is empty and no position is valid.
    std::vector<std::string> names;
    getCameraNames(names);
    if (position < 0 || position >= static_cast<int>(names.size()))
        return std::nullopt;
    return names[static_cast<std::size_t>(position)];
}

// The main frame's operations

int RenderView::getToolType()
{
    if (!isBound())
        return 0;
    // The tool's place in the list, which the menus' checks compare: a
    // tool's own kind may differ (the pose tool reports its pose kind).
    const ToolList& tools = m_input->getTools();
    // 0 also stands for having no input or no current tool, so it cannot be told from a tool at
    // index 0.
    return tools.getCurrent() ? tools.getCurrentIndex() : 0;
}

int RenderView::getPoseToolMode()
{
    if (!isBound())
        return 0;
    // Gives the mode of whichever tool is current; it does not check that this is the pose tool.
    Tool* current = m_input->getTools().getCurrent();
    return current ? current->getMode() : 0;
}

void RenderView::toggleGrid()
{
    if (!m_renderer)
        return;
    const RendererLock drawing(*m_renderer);
    m_renderer->toggleGrid();
    m_renderer->requestRedraw();
}

bool RenderView::isGridVisible()
{
    return m_renderer && m_renderer->isGridOn();
}

bool RenderView::isCameraTracking()
{
    return m_renderer && m_renderer->isCameraTracking();
}

void RenderView::toggleCameraTracking()
{
    if (!m_renderer)
        return;
    const RendererLock drawing(*m_renderer);
    // Switching on also turns on the input's tracking; switching off changes the camera tracking
    // alone, as stopCameraTracking does.
    if (!m_renderer->isCameraTracking()) {
        m_renderer->setCameraTracking(true);
        m_renderer->setInputTracking(true);
    } else {
        m_renderer->setCameraTracking(false);
    }
    m_renderer->requestRedraw();
}

void RenderView::stopCameraTracking()
{
    if (!m_renderer)
        return;
    const RendererLock drawing(*m_renderer);
    m_renderer->setCameraTracking(false);
    m_renderer->requestRedraw();
}

void RenderView::refreshViewports()
{
    if (!m_renderer)
        return;
    const RendererLock drawing(*m_renderer);
    // This flips the wireframe state that isWireframe reports, so a second call puts it back. For
    // a plain repaint use requestRedraw.
    m_renderer->toggleWireframe();
    m_renderer->requestRedraw();
}

bool RenderView::isWireframe()
{
    return m_renderer && m_renderer->isWireframe();
}

void RenderView::pauseRendering()
{
    if (m_renderer)
        m_renderer->pause();
}

void RenderView::resumeRendering()
{
    if (m_renderer)
        m_renderer->resume();
}

void RenderView::requestRedraw()
{
    if (m_renderer)
        m_renderer->requestRedraw();
}

void RenderView::endContextMenu()
{
    // Only the end of the menu is noted here; showContextMenu does not set this flag itself.
    if (isBound())
        m_input->getState().m_contextMenuShown = false;
}

void RenderView::getCameraNames(std::vector<std::string>& names)
{
    // Without an input the caller's vector is left as it was, so pass in an empty one, as
    // listedCamera does.
    if (isBound())
        m_input->getCameraNames(names);
}

std::string RenderView::getActiveCameraName()
{
    return isBound() ? m_input->getActiveViewportCameraName() : std::string();
}

void RenderView::setStatusText()
{
    if (!m_renderer)
        return;
    // Selecting takes precedence over editing a pose when both flags are set. The empty text at
    // the end clears a message left by an earlier state.
    if (m_selecting)
        m_renderer->setStatusMessage(kSelectingText);
    else if (m_editingActivePose)
        m_renderer->setStatusMessage(kEditingActivePoseText);
    else
        m_renderer->setStatusMessage("");
}

void RenderView::updateToolCycle()
{
    if (!isBound())
        return;
    // Stays empty when there is no frame or the document is of neither kind, and the empty list is
    // still handed to the input.
    std::vector<int> tools;
    if (m_frame && m_frame->isSceneDocument())
        tools = {ToolNumbers::kTranslate, ToolNumbers::kRotate, ToolNumbers::kResize};
    else if (m_frame && m_frame->isCharacterDocument())
        tools = {ToolNumbers::kReshape, ToolNumbers::kRotate, ToolNumbers::kResize};
    m_input->setCycleTools(std::move(tools));
}

platform::ui::Rect RenderView::CalcWindowRect(const platform::ui::Rect& requested)
{
    // In full screen the requested rectangle is ignored in favour of the frame's; without a frame
    // the request stands.
    if (m_fullScreen && m_frame)
        return m_frame->getWindowRect();
    return requested;
}

// Listeners

void RenderView::selectionChanged(SelectionEventSource* source)
{
    // Cleared first, so a null source, an empty selection or several selected nodes all count as
    // not editing a pose. The size check also guarantees that front() has an element.
    m_editingActivePose = false;
    if (source && source->getSelectedObjectNodes().size() == 1) {
        // Gives null for a node that is no triggered event, which the next line reads as not
        // editing.
        const auto* event = dynamic_cast<const QXData::TriggeredEventData*>(source->getSelectedObjectNodes().front());
        m_editingActivePose = event && event->getEventType() == QXData::TriggeredEventInterface::DESIRED_POSE;
    }
    setStatusText();
}

void RenderView::secondarySelectionStatusChanged(const bool& active)
{
    m_selecting = active;
    // The input's context menu is off for as long as a secondary selection is active and comes
    // back when it ends.
    if (isBound())
        m_input->getState().m_contextMenuEnabled = !active;
    setStatusText();
}
