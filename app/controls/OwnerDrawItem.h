#pragma once

#include <string>

// What an owner-drawn control is asked to draw: its rectangle on the canvas,
// its state, and the window's text and style bits.
struct OwnerDrawItem {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool selected = false; // pressed
    bool disabled = false;
    bool grayed = false;
    bool focused = false;
    std::string text;
    unsigned style = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
