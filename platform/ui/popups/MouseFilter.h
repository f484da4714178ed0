#pragma once

#include <functional>

namespace platform::ui {

class Widget;

// Sees every mouse-button press and release of the application, whichever
// window it is bound for, before that window handles it, for as long as
// the filter lives; it never keeps a message from its window. A drop-down
// installs one to learn of clicks outside it.
class MouseFilter {
public:
    enum class Kind { Press, Release };
    enum class Button { Left, Right, Middle, Other };
    struct Event {
        Kind kind = Kind::Press;
        Button button = Button::Left;
        // The program's control the message is bound for (the innermost
        // one around the toolkit's window), null for none.
        Widget* target = nullptr;
        int screenX = 0;
        int screenY = 0;
    };
    using Handler = std::function<void(const Event& event)>;

    explicit MouseFilter(Handler handler);
    ~MouseFilter();
    MouseFilter(const MouseFilter&) = delete;
    MouseFilter& operator=(const MouseFilter&) = delete;

    // The filters installed now.
    static int installedCount();
    // Hands the event to every filter installed, in the order installed;
    // the application calls it for each press and release.
    static void deliver(const Event& event);

private:
    Handler m_handler;
};

} // namespace platform::ui
