#pragma once

#include "platform/ui/Widget.h"

#include <functional>

namespace platform::ui {

class LineEdit;

// A pair of arrow buttons that step a position within [minimum, maximum].
class UpDown : public Widget {
public:
    UpDown(Widget& parent, int minimum, int maximum, int position);
    // Set by the program: the change handler does not run.
    void setPosition(int position);
    int position() const;
    // Any two 32-bit numbers; the position is brought inside.
    void setRange(int minimum, int maximum);
    int minimum() const;
    int maximum() const;
    // The user's steps, with the new position.
    void onChange(std::function<void(int position)> handler);
    // A click on the upper (+1) or lower (-1) arrow.
    void clickArrow(bool up);

    // A controller's view of the left button on the arrows, in the
    // control's client coordinates: the press before the control's own
    // handling, the release after it, and moves instead of it.
    struct PointerHooks {
        std::function<void(int x, int y)> pressed;
        std::function<void(int x, int y)> released;
        std::function<void(int x, int y)> moved;
    };
    void setPointerHooks(PointerHooks hooks);

    // An edit that shows the position as a whole number, written on every
    // change, and read before each step when it holds one; not owned, and
    // must outlive the control or be cleared first.
    void setBuddy(LineEdit* buddy);
};

} // namespace platform::ui
