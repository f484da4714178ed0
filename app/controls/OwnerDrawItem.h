#pragma once

#include "platform/ui/buttons/OwnerDrawButton.h"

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

    // The item a button's draw hook is asked to draw: the whole button in
    // its present state, with its text and the given style bits.
    static OwnerDrawItem ofButton(const platform::ui::OwnerDrawButton& button,
                                  const platform::ui::OwnerDrawButton::DrawState& state, unsigned style)
    {
        OwnerDrawItem item;
        item.right = button.width();
        item.bottom = button.height();
        item.selected = state.pressed;
        item.disabled = state.disabled;
        item.focused = state.focused;
        item.text = button.text();
        item.style = style;
        return item;
    }
};
