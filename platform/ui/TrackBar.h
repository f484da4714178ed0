#pragma once

#include "platform/ui/Widget.h"

#include <functional>

namespace platform::ui {

// How a move of the slider reached its position: a drag reports each
// position it passes as Tracking and its release as Ended; a step made in
// one go (a key, a click beside the thumb) reports its position as Tracking
// and then Ended at once.
enum class TrackBarScroll { Tracking, Ended };

// A slider along a scale of whole numbers.
class TrackBar : public Widget {
public:
    TrackBar(Widget& parent, bool vertical, int minimum, int maximum, int position);
    // Set by the program: the change handler does not run.
    void setPosition(int position);
    int position() const;
    void onChange(std::function<void(int position)> handler);
    // The user's moves, telling the positions on the way from the end of a
    // move; the program's setPosition reports nothing.
    void onScroll(std::function<void(int position, TrackBarScroll scroll)> handler);
    // Moves the slider as the user does (held within the range).
    void moveTo(int position);
};

} // namespace platform::ui
