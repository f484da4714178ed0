#pragma once

#include "platform/ui/Rect.h"

namespace platform::ui {

class Canvas;

// The pictures of standard control parts that owner-drawn controls draw
// themselves, in the classic system colours: a check button, a push button
// and the down arrow of a scroll bar, each filling its rectangle.
class FrameControls {
public:
    // The sunken box's edge, the push button's and the arrow's raised
    // edge are each two pixels deep.
    static constexpr int kEdgeWidth = 2;

    enum class CheckState { Unchecked, Checked };
    // An inactive button has a grey face and a grey mark.
    static void drawCheckButton(Canvas& canvas, const Rect& box, CheckState state, bool inactive);
    static void drawPushButton(Canvas& canvas, const Rect& box, bool pushed);
    // A pushed arrow shows flat, its glyph one pixel down and right.
    static void drawScrollDownArrow(Canvas& canvas, const Rect& box, bool pushed);
};

} // namespace platform::ui
