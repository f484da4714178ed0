#pragma once

// The folder platform/ui holds windows over Qt. Qt stays in the `.cpp` files
// and the private `detail/`; no public header names it.
//
// The root keeps:
// - the application (`Application`) with its idle, pre-dispatch and
//   exception hooks, and `GuiThread`, calls queued onto the GUI thread from
//   any thread;
// - forms (`Form`: files dropped on them; a dialog or tool window nobody
//   placed shows first over the window the person works in) and widgets
//   (`Widget`: the pointer coming and leaving, a control's bounds on the
//   screen, per-child colours in `ChildColors`);
// - child windows a controller paints and drives (`ChildWindow`: a
//   back-buffer image, mouse capture and its loss, the mouse-leave notice,
//   focus events naming the other window, a pre-translation of the input
//   bound for it and its children, posted pointer moves and presses, pointer
//   hiding, timers by id on the event loop or an injected clock, a vertical
//   scroll bar);
// - scroll bars, scroll boxes, track bars and progress bars;
// - pop-up menus (`Menu`) tracked for the chosen item's id, submenus
//   included, with a bold default item, the owner's update handler run as
//   the menu opens, and `Menu::track` as the test hook;
// - drawing: the canvas, fonts through one typeface table, the classic
//   system colours and metrics, images and PNG files, the glyph rasteriser,
//   cursors;
// - the clipboard.
//
// Each kind of control has a folder of its own (the rooms' table in
// docs/ARCHITECTURE.md says what each holds): buttons, commands, datetime, dialogs (modal and template
// dialogs with their test hooks), docking, editing, framework, keys, lists,
// messages, popups, richtext, screens, sheets, tabs, timers, tooltips,
// views.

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
