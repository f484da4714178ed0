#pragma once

#include "platform/ui/Rect.h"

namespace platform::ui {

class Form;

// A main window's place: how it is shown and its restored rectangle on the
// screen (menu bar included, the window system's caption and border not),
// which a maximised window keeps for when it is restored.
struct WindowPlacement {
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMinimized = 2;
    static constexpr int kShowMaximized = 3;

    int showState = kShowNormal;
    Rect normal;
    constexpr bool operator==(const WindowPlacement&) const = default;
};

// The window's placement now.
WindowPlacement getPlacement(const Form& window);
// Moves and sizes the window to the restored rectangle without activating
// it, then shows it in the placement's state when `show` is set (a hidden
// window keeps the state for when it is shown).
void setPlacement(Form& window, const WindowPlacement& placement, bool show);

// Removes (false) or restores (true) the caption, the sizing border and the
// menu bar of the window, keeping its place and contents.
void setWindowDecorations(Form& window, bool decorated);
bool hasWindowDecorations(const Form& window);
// Whether the window's menu bar is shown.
bool menuBarShown(const Form& window);

} // namespace platform::ui
