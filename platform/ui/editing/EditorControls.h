#pragma once

#include <functional>

namespace platform::ui {

class Font;
class Widget;

// What an in-place editor sets on a control of any kind that it is built
// over: the control's sunken frame, its font, and a notice of the focus
// leaving it with the window the focus went to.
class EditorControls {
public:
    // Controls without a frame of their own are left as they are.
    static void setFrameShown(Widget& control, bool shown);
    static bool frameShown(const Widget& control);
    static void setFont(Widget& control, const Font& font);
    // After the control's own handling; `to` is null when the focus went to
    // no window of the program's. An empty handler stops the notice.
    static void onFocusOut(Widget& control, std::function<void(Widget* to)> handler);
};

} // namespace platform::ui
