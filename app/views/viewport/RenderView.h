#pragma once

// The folder app/views/viewport holds the viewport window (`RenderView`): the
// controller that binds the renderer to its `FrameView` (which draws nothing
// itself and forwards size, mouse, wheel, keyboard context-menu and paint
// events), hands every mouse event to the viewport input, carries out what
// the command table's thirty-seven viewport rows bind (`ViewportCommands`)
// and answers their check marks, shows the overlay status of target editing
// and of an edited active pose, the transform-tool cycle by document kind
// and the operations the main frame calls; the selection cursor's picture
// is `data/cursors/586.bmp`.

#include "app/views/MainFrameInterface.h"
#include "app/views/viewport/ViewportCommands.h"
#include "platform/ui/Rect.h"
#include "runtime/SecondarySelectionStatusListener.h"
#include "runtime/SelectionListener.h"
#include "tools/InputParentWindow.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Input;
class OrvSEngine;
class Renderer;

namespace platform::ui {
class FrameView;
class ImageCursor;
class Widget;
} // namespace platform::ui

// The window the renderer draws the viewports in. It binds the renderer to
// its frame view, hands every mouse event to the renderer's viewport input,
// carries out the command table's viewport rows and answers their check
// marks, shows the overlay status of a secondary selection and of an edited
// active pose, and asks the main frame for the viewport context menu. It draws nothing itself: the frame
// view shows what the renderer draws on its own thread, and forwards its
// events here. Mouse flags are platform::ui::MouseKeyFlags, points client pixels with y
// down. Everything runs on the GUI thread; without a bound renderer every
// operation that needs one does nothing and the queries answer false or 0.
class RenderView : public InputParentWindow,
                   public SelectionListener,
                   public SecondarySelectionStatusListener,
                   public ViewportCommands {
public:
    // The selection cursor's picture, "<id>.bmp" in the cursors folder of
    // the program's data, and the pixel that points.
    static constexpr int kSelectionCursorId = 586;
    static constexpr int kSelectionCursorHotSpotX = 0;
    static constexpr int kSelectionCursorHotSpotY = 0;

    // The overlay status texts.
    static constexpr const char* kSelectingText = "Selecting...";
    static constexpr const char* kEditingActivePoseText = "Editing Active Pose...";

    // Registers the view's listeners with the engine (when one is given)
    // and loads the selection cursor. The frame may be null.
    RenderView(OrvSEngine* engine, MainFrameInterface* frame);
    // Destroys the window when it is still there; withdraws the listeners.
    ~RenderView() override;
    RenderView(const RenderView&) = delete;
    RenderView& operator=(const RenderView&) = delete;

    void setMainFrame(MainFrameInterface* frame) { m_frame = frame; }

    // Makes the frame view in the parent, binds it (OnCreate) and routes its
    // events here. False when the view could not be made.
    bool Create(platform::ui::Widget& parent);
    // The frame view; null before Create and after DestroyWindow.
    platform::ui::FrameView* getWindow() const { return m_window.get(); }
    // OnDestroy, then the frame view goes.
    void DestroyWindow();

    // Binds the renderer to the frame view, takes its input and gives the
    // viewports the window's button face; 0.
    int OnCreate();
    void OnSize(int width, int height);
    void OnLButtonDown(int flags, int x, int y);
    void OnMButtonDown(int flags, int x, int y);
    void OnRButtonDown(int flags, int x, int y);
    void OnMouseMove(int flags, int x, int y);
    void OnLButtonUp(int flags, int x, int y);
    void OnMButtonUp(int flags, int x, int y);
    void OnRButtonUp(int flags, int x, int y);
    void OnLButtonDblClk(int flags, int x, int y);
    // A press and a release at the same point.
    void OnRButtonDblClk(int flags, int x, int y);
    // False: the wheel is never passed on.
    bool OnMouseWheel(int flags, int delta, int x, int y);
    // Tells the main frame that this is its render view; asks for a frame.
    void OnPaint();
    // At a client point, or the keyboard's (-1, -1).
    void OnContextMenu(int x, int y);
    void OnDestroy();
    // The renderer shuts down; the window is destroyed.
    void OnClose();

    // ViewportCommands: what the command table's viewport rows run.
    void runInputCommand(int code) override;
    void showFourViews() override;
    void showCurrentViewOnly() override;
    void toggleViewLayout() override;
    void toggleOrthoLock() override;
    void toggleLinkedCameras() override;
    void showCamera(const std::string& name) override;
    void showListedCamera(int position) override;
    bool showsFourViews() override;
    bool showsCurrentViewOnly() override;
    bool isOrthoLocked() override;
    bool areCamerasLinked() override;
    bool showsCamera(const std::string& name) override;
    bool showsListedCamera(int position) override;

    // The operations the main frame's commands call.
    // The current tool's place in the input's list (ToolNumbers), 0 without
    // a renderer or a current tool.
    int getToolType();
    int getPoseToolMode();
    void toggleGrid();
    bool isGridVisible();
    bool isCameraTracking();
    void toggleCameraTracking();
    void stopCameraTracking();
    // Toggles the active viewport's wireframe display.
    void refreshViewports();
    bool isWireframe();
    void pauseRendering();
    void resumeRendering();
    void requestRedraw();
    void endContextMenu();
    void getCameraNames(std::vector<std::string>& names);
    std::string getActiveCameraName();
    // The overlay text: "Selecting..." during a secondary selection, else
    // "Editing Active Pose..." while a desired-pose event alone is
    // selected, else nothing.
    void setStatusText();
    // The transform tools a double click cycles through, by document kind.
    void updateToolCycle();

    // Written by the main frame around full-screen mode.
    void setFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    bool isFullScreen() const { return m_fullScreen; }
    // The window rectangle asked for, or the frame's whole window while
    // full screen.
    platform::ui::Rect CalcWindowRect(const platform::ui::Rect& requested);

    // InputParentWindow: at a client point, (-1, -1) meaning the centre.
    void showContextMenu(MousePoint point) override;
    // SelectionListener
    void selectionChanged(SelectionEventSource* source) override;
    // SecondarySelectionStatusListener
    void secondarySelectionStatusChanged(const bool& active) override;

    // State for the frame and for tests.
    Renderer* getRenderer() const { return m_renderer; }
    Input* getInput() const { return m_input; }
    bool isSelecting() const { return m_selecting; }
    bool isEditingActivePose() const { return m_editingActivePose; }
    bool isLeftButtonDown() const { return m_leftButtonDown; }
    bool isRightButtonDown() const { return m_rightButtonDown; }
    bool isMiddleButtonDown() const { return m_middleButtonDown; }

private:
    bool isBound() const { return m_renderer && m_input; }
    // The name at `position` of the camera list; none unbound or beyond it.
    std::optional<std::string> listedCamera(int position);
    // Focus and capture of a press.
    void takeFocusAndCapture();
    void releaseCapture();
    // The selection cursor while selecting, else the arrow.
    void updateCursor();
    // The frame view's events to the handlers above, in place of the
    // renderer's own.
    void routeWindowEvents();

    OrvSEngine* m_engine = nullptr;
    MainFrameInterface* m_frame = nullptr;
    std::unique_ptr<platform::ui::FrameView> m_window;
    Renderer* m_renderer = nullptr;
    Input* m_input = nullptr;
    bool m_fullScreen = false;
    // Null when the picture could not be read: the arrow stands in.
    std::unique_ptr<platform::ui::ImageCursor> m_selectingCursor;
    bool m_selecting = false;
    bool m_editingActivePose = false;
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    bool m_middleButtonDown = false;
};
