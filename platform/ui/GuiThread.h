#pragma once

#include <functional>

namespace platform::ui {

// Work for the GUI thread, asked for from any thread. The call is queued and
// runs from the GUI thread's event loop, after the events already waiting;
// the caller returns at once. Without the GUI application the call is
// dropped (there is no GUI thread to run it), and so are calls still queued
// when the application goes.
class GuiThread {
public:
    static void post(std::function<void()> call);
    // True on the thread that runs the GUI application.
    static bool isCurrent();
};

} // namespace platform::ui
