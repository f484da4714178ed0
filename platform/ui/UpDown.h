#pragma once

#include "platform/ui/Widget.h"

#include <functional>

namespace platform::ui {

// A pair of arrow buttons that step a position within [minimum, maximum].
class UpDown : public Widget {
public:
    UpDown(Widget& parent, int minimum, int maximum, int position);
    // Set by the program: the change handler does not run.
    void setPosition(int position);
    int position() const;
    // The user's steps, with the new position.
    void onChange(std::function<void(int position)> handler);
    // A click on the upper (+1) or lower (-1) arrow.
    void clickArrow(bool up);
};

} // namespace platform::ui
