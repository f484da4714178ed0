#pragma once

#include "platform/ui/Widget.h"

#include <functional>

namespace platform::ui {

class ScrollBar : public Widget {
public:
    ScrollBar(Widget& parent, bool vertical, int minimum, int maximum, int position);
    // Set by the program: the change handler does not run.
    void setPosition(int position);
    int position() const;
    int minimum() const;
    int maximum() const;
    void onChange(std::function<void(int position)> handler);
    // Moves the thumb as the user does (held within the range).
    void moveTo(int position);
};

} // namespace platform::ui
