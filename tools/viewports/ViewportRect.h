#pragma once

// A viewport's rectangle in window pixels, y up (0 at the bottom).
struct ViewportRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool operator==(const ViewportRect&) const = default;

    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    // Corners swapped where needed so that x0 <= x1 and y0 <= y1.
    ViewportRect normalised() const;
    // Edges included.
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
