#pragma once

// A pixel of a viewport: x from its left edge, y from its top edge,
// downwards.
struct ViewportPixel {
    int x = 0;
    int y = 0;

    bool operator==(const ViewportPixel&) const = default;
};
