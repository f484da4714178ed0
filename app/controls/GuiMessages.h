#pragma once

// The records in which a window hands its messages to a GuiControllerMFC.
// The view layer fills them from its platform/ui events, so controllers and
// states run without a window. Positions are client pixels of the window.

#include "platform/ui/keys/MouseKeyFlags.h"

namespace platform::ui {
class Canvas;
class Widget;
} // namespace platform::ui

// A button press, release, double click or a move of the pointer.
struct MouseMessage {
    unsigned flags = 0;
    int x = 0;
    int y = 0;
};

// The wheel as the window reports it: a delta in the window system's units.
struct WheelMessage {
    // One notch of the wheel.
    static constexpr int kDeltaPerNotch = 120;

    unsigned flags = 0;
    int delta = 0;
    int x = 0;
    int y = 0;
};

// The wheel as a state sees it: whole notches.
struct WheelTurn {
    unsigned flags = 0;
    int notches = 0;
    int x = 0;
    int y = 0;
};

struct KeyMessage {
    unsigned virtualKey = 0;
    unsigned repeatCount = 0;
    unsigned keyFlags = 0;
};

// The focus moved. The other window is the one that lost the focus (on a
// gain) or gets it (on a loss); null when it is no window of this program.
struct FocusMessage {
    platform::ui::Widget* otherWindow = nullptr;
};

// The window is painted on this canvas.
struct PaintMessage {
    platform::ui::Canvas* canvas = nullptr;
};

struct TimerMessage {
    unsigned timerId = 0;
};
