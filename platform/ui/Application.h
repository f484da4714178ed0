#pragma once

// The folder platform/ui holds windows over Qt: the application (with its
// idle, pre-dispatch and exception hooks), HTML pages of the program's own
// whose named links reach a handler (`HtmlPage`), forms (taking files dropped
// on them; a dialog or tool window nobody placed shown first over the window
// the person works in), widgets (the pointer coming over and leaving each, buttons, check
// and combo boxes (a combo box's list sorted, when asked, and an editable
// one's text set), line and spin edits (a spin edit's font), scroll and track
// bars, up-downs (with an integer buddy and a controller's view of their mouse
// button), progress bars, list views, image views; owner-drawn buttons, check
// boxes, statics and list boxes (several rows selected at once, a number kept
// per row, the caret row, a horizontal extent, tab stops, text measured in the
// list's own font), a control's bounds on the screen, edit fields that notify
// their owner (read-only ones on a disabled field's face), multi-line text
// areas, per-child colours, tooltip settings),
// docking panes (fitted to their content's height, floating or docked, a
// floating one nobody placed shown first over its window at its content's
// size; their
// frame's hit test by edge and corner, resize tracking from an edge, the press
// that drags a docked pane and the double click that floats or docks it, each
// a virtual that a bar may refuse; the frame recalculated in place; the notice
// of a new client size), child windows that a controller paints and drives
// (`ChildWindow`: a back-buffer image, mouse capture (with the notice of its
// loss), the mouse-leave notice, focus events that name the other window, a
// per-window pre-translation of the input bound for it and its children (let
// through, consumed or sent to another window), a window that keeps the keys
// typed without Ctrl or Alt from the main window's shortcuts, posted pointer
// moves, a left press at the pointer's position (the keys going where it
// lands, as a real click's do), pointer hiding, the window under a screen
// point, timers by id on the event loop or on an injected `WindowTimerClock`,
// a vertical scroll bar), menus (a highlighted item and a closing menu heard),
// the canvas, fonts through one typeface table, the classic system colours and
// metrics, images and PNG files, the glyph rasteriser, cursors, the clipboard,
// the modal dialogs with their test hooks (the folder browser, with a root
// folder, checks of typed names and window icons; dialogs built from templates
// in dialog units, with edits (digits only, when asked), list views (one row
// selected at most, when asked), progress bars, group boxes, check boxes and
// controls their owner makes (given the text and enabled state the dialog
// keeps for them, and handing typing back), any control hidden by the program,
// text, number and check exchange, Enter and Escape, Tab kept on the focused
// control where the dialog says, window icons, run modally (placed with the
// window's top-left corner at a screen point when asked, a control given the
// focus first, an edit's whole text selected, and a notice once each window
// showing the dialog is made), made once as modeless windows or inside a pane;
// the movie writer's compression options among them), message boxes asked for
// from any thread (`postMessageBox`), the suite's one key table (virtual-key
// codes, key names, toolkit keys), the keyboard's Alt, Ctrl and Shift state at
// the moment of the call (`isAltKeyDown`, `isControlKeyDown`,
// `isShiftKeyDown`), property sheets of template pages with an activation hook
// (`PropertySheet`, `PropertyPage`; as a tool window, pages made on their
// first activation, the close box hiding, buttons of the owner's own under the
// tabs), pop-up menus tracked for the id of the chosen item, that of a
// submenu's item included, with a bold default item, items inserted at the
// top, popups made apart and appended as submenus, the owner's update handler
// run over the items as the menu opens, and a test hook (`Menu::track`),
// accelerator tables with the window's command sink, `FormTimer` (ticks on the
// GUI thread), `GuiThread` (calls queued onto the GUI thread from any thread)
// and `FrameView`, which shows frames drawn on another thread; the kinds of
// control have folders of their own (keys, lists, sheets, docking, dialogs,
// buttons, editing, tooltips, views, timers, popups, tabs, richtext,
// framework, commands, messages, screens, datetime), the root keeps the
// application, widgets, windows, drawing and the clipboard; Qt stays in the
// `.cpp` files and the private `detail/`.

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace platform::ui {

// A key or mouse-button message as the pre-dispatch hook sees it, before any
// window handles it.
enum class InputMessageKind { KeyDown, KeyUp, ButtonDown, ButtonUp, DoubleClick };
enum class InputMouseButton { None, Left, Right, Middle };

struct InputMessage {
    InputMessageKind kind = InputMessageKind::KeyDown;
    InputMouseButton button = InputMouseButton::None;
    int virtualKey = 0; // keys: the virtual-key code (KeyTable), 0 when it has none
    // The window with the keyboard focus takes text input (a text field).
    bool focusTakesText = false;
};

// Runs while the application has nothing else to do, with the number of
// calls since the queue last emptied; true asks to be called again at once.
using IdleHook = std::function<bool(int count)>;
// Sees each key and mouse-button message first; true consumes it.
using PreDispatchHook = std::function<bool(const InputMessage& message)>;
// Receives an exception that escaped program code called from the toolkit.
using ExceptionHandler = std::function<void(std::exception_ptr error)>;

// The GUI application of a program: one per process, created first in main()
// and alive while any window exists.
class Application {
public:
    // True when a display can be reached: DISPLAY or WAYLAND_DISPLAY is set,
    // or QT_QPA_PLATFORM names a platform (such as "offscreen").
    static bool displayAvailable();

    // Creates the application. Without a display it writes a line naming
    // `program` on standard error and returns nothing; the program then exits
    // with status 1. A display that is named but cannot be reached also
    // writes such a line, and ends the process with status 1. Numbers are formatted and read in the "C" locale
    // whatever the user's locale is.
    static std::unique_ptr<Application> start(int& argc, char** argv, const std::string& program);

    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the event loop until quit() or until the last window closes;
    // returns the exit status.
    int run();
    void quit(int status = 0);
    // Handles the events that are waiting, then returns.
    void processEvents();

    // The running application, or nullptr.
    static Application* instance();

    // Each installs its function (an empty one removes it) and returns the
    // previous one.
    IdleHook setIdleHook(IdleHook hook);
    PreDispatchHook setPreDispatchHook(PreDispatchHook hook);
    // The one place where an exception thrown by a window's handler, a
    // queued call or a hook is caught: it goes to this handler, and without
    // one its text is written to standard error. The message loop goes on.
    ExceptionHandler setExceptionHandler(ExceptionHandler handler);
    // Hands an exception to the installed handler; for the code above that
    // calls program code itself.
    static void reportException(std::exception_ptr error);

private:
    Application(int& argc, char** argv);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::ui
