#pragma once

namespace platform::ui {

class Widget;

// How the tooltips of a window and its controls behave: how long the
// pointer rests before one shows, and whether they show also while the
// window is not the active one.
class ToolTips {
public:
    static constexpr int kDefaultDelayMs = 500;

    static void setDelay(Widget& window, int delayMs);
    static int delay(const Widget& window);
    static void setAlwaysShown(Widget& window, bool alwaysShown);
    static bool alwaysShown(const Widget& window);
};

} // namespace platform::ui
