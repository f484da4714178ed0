#pragma once

#include <functional>

namespace platform::ui {

class Widget;

// Tells the owner of a control that the control was hidden (by a call, or
// with a window around it), as a drop-down's owner closes it then. Its
// window being minimised does not count.
class HideNotice {
public:
    // An empty handler stops the notice; a second call replaces the first.
    static void onHidden(Widget& control, std::function<void()> handler);
};

} // namespace platform::ui
