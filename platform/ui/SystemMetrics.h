#pragma once

namespace platform::ui {

// The window system's fixed sizes in pixels, as the classic scheme at 96
// dots per inch has them.
class SystemMetrics {
public:
    // The width and the height of a window border.
    static constexpr int kBorderWidth = 1;
    static constexpr int kBorderHeight = 1;
    // The width and the height of a sizable window's sizing frame.
    static constexpr int kSizingFrameWidth = 4;
    static constexpr int kSizingFrameHeight = 4;
    // The height of a three-dimensional window edge.
    static constexpr int kEdgeHeight = 2;
    // The width and the height of a menu's check-mark bitmap.
    static constexpr int kMenuCheckWidth = 13;
    static constexpr int kMenuCheckHeight = 13;
    // The width and the height of the rectangle, centred on a press, that
    // the pointer must leave before the press counts as a drag.
    static constexpr int kDragWidth = 4;
    static constexpr int kDragHeight = 4;
    // The width of a vertical scroll bar.
    static constexpr int kVerticalScrollWidth = 16;
    // Pixels per inch of the screen; a point is 1/72 inch.
    static constexpr int kPixelsPerInch = 96;
};

} // namespace platform::ui
