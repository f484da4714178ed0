#pragma once

namespace platform::ui {

class Widget;

// The key of a virtual-key code of the suite's key table pressed (and let
// go) with these modifiers while `widget` has the focus, delivered as the
// toolkit delivers a real key, the numeric pad's flag included; nothing
// happens for a code the table lacks. Test support only.
struct VirtualKeyPress {
    int virtualKey = 0;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};
void pressVirtualKey(Widget& widget, const VirtualKeyPress& press);

} // namespace platform::ui
