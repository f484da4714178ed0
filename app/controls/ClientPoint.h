#pragma once

// A point in a window's client pixels.
struct ClientPoint {
    int x = 0;
    int y = 0;
};
