#pragma once

#include "platform/ui/Rect.h"

#include <optional>
#include <vector>

namespace platform::ui {

// The display's screens in desktop coordinates, the primary one first, and
// the work area (the screen without task bars) of the screen nearest a
// rectangle or a point, as pop-up windows place themselves.
class Screens {
public:
    struct Screen {
        Rect bounds;
        Rect workArea;
    };
    struct Point {
        int x = 0;
        int y = 0;
    };

    // The screens the toolkit reports, or the list put in their place.
    static std::vector<Screen> list();
    // Puts a list in place of the toolkit's screens (a program's fixed
    // layout, or a test's); none gives the toolkit's back.
    static void replaceList(std::optional<std::vector<Screen>> screens);

    // The screen with the largest overlap with the rectangle; when none
    // overlaps, the nearest one (the first of equals). An empty rectangle
    // counts as its top left point. No screens: an empty rectangle.
    static Rect workAreaNearest(const std::vector<Screen>& screens, const Rect& rect);
    // The screen holding the point, else the nearest one.
    static Rect workAreaNearest(const std::vector<Screen>& screens, Point point);
    // The rectangle of that position and size moved and cut to lie wholly
    // in the area, as a stored window must: a size beyond the area's takes
    // the area's, a position past an edge comes back to it. Taken in wide
    // numbers, so a position near the end of int cannot overflow its far
    // edge. An empty area leaves the rectangle as given, cut to int.
    static Rect fitInto(const Rect& area, long long left, long long top, long long width, long long height);

    // Room left around a window's client area for the title bar and borders
    // that the window system adds.
    static constexpr int kWindowFrameRoom = 48;
    // The largest client area a window whose frame lies at `frame` may take
    // and still fit, title bar and borders included, in the work area of
    // the screen nearest it: the size a window larger than the screen (a
    // preview of a large picture) shrinks to, scrolling the rest. Nothing
    // known about the screens: no limit (0 each way).
    struct Room {
        int width = 0;
        int height = 0;
    };
    static Room clientRoom(const std::vector<Screen>& screens, const Rect& frame);
};

} // namespace platform::ui
