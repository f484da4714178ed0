#pragma once

#include "platform/ui/Color.h"

#include <functional>
#include <optional>

namespace platform::ui {

class Widget;

// The colours a window gives one of its child controls: its text, and the
// background it is drawn on, either a colour of its own or transparent (the
// parent shows through).
struct ChildColors {
    Color text = Color::black();
    std::optional<Color> background;

    // Applies the colours to `child`, for texts and backgrounds the control
    // draws itself.
    static void apply(Widget& child, const ChildColors& colors);
    // The colours `child` draws with now; background empty when transparent.
    static ChildColors of(const Widget& child);
    // Asks for the colours each time before `child` paints, as a window
    // answers its child's colour request, and applies them when they
    // changed; an empty request stops the asking.
    static void requestBeforePaint(Widget& child, std::function<ChildColors()> request);
};

} // namespace platform::ui
