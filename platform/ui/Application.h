#pragma once

#include <memory>
#include <string>

namespace platform::ui {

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

private:
    Application(int& argc, char** argv);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::ui
