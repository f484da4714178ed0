#pragma once

#include "platform/ui/Widget.h"

#include <cstdint>
#include <utility>

namespace platform::ui {

// A bar keeps its position within its range (either way round).
int clampProgressPosition(int position, int minimum, int maximum);

class ProgressBar : public Widget {
public:
    ProgressBar(Widget& parent, int minimum, int maximum);
    void setRange(int minimum, int maximum);
    // The range as a 16-bit pair of unsigned words, the widest the classic
    // bar takes in one request.
    void setSixteenBitRange(std::uint16_t minimum, std::uint16_t maximum);
    std::pair<int, int> range() const;
    void setPosition(int position);
    int position() const;
    // One more, and `delta` more.
    void step();
    void advance(int delta);
    // Draws the bar now, for a caller that keeps the GUI thread busy.
    void repaintNow();
};

} // namespace platform::ui
