#pragma once

namespace platform::ui {

class Widget;

// The sunken three-dimensional border a control may carry (drop-down lists,
// edits, lists, framed areas). Taking it off works the control's frame out
// again at once, so its content takes the room the border had and the
// control is redrawn without it.
class SunkenBorder {
public:
    static bool has(const Widget& control);
    // True when the control had a border to lose; a control without one is
    // left as it is.
    static bool remove(Widget& control);
};

} // namespace platform::ui
