#pragma once

// A mouse position in window pixels, y down.
struct MousePoint {
    int x = 0;
    int y = 0;

    bool operator==(const MousePoint&) const = default;
};
