#pragma once

#include "platform/ui/Widget.h"

#include <functional>

namespace platform::ui {

// A slider along a scale of whole numbers.
class TrackBar : public Widget {
public:
    TrackBar(Widget& parent, bool vertical, int minimum, int maximum, int position);
    // Set by the program: the change handler does not run.
    void setPosition(int position);
    int position() const;
    void onChange(std::function<void(int position)> handler);
    // Moves the slider as the user does (held within the range).
    void moveTo(int position);
};

} // namespace platform::ui
