#pragma once

#include "platform/ui/keys/AcceleratorTable.h"

// The main window's rule for a key press before its accelerators: Esc is
// the frame's own and never reaches the accelerators (the focused control
// still gets it, so a text field sees the Escape that ends full screen);
// while an edit field has the focus (or nothing has), plain keys and the
// Ctrl keys an edit field uses itself go to the field; while a window that
// keeps its plain keys has it (the property grid), keys without Ctrl or Alt
// go to that window; while a tree or a list has it (Node View), the
// characters typed without Ctrl or Alt go to it.
class FrameKeyFilter {
public:
    static constexpr int kEscapeKey = 27;

    // Accelerators or Control.
    static platform::ui::KeyRoute route(const platform::ui::KeyMessage& key);
    // The frame acts on the key itself before it goes on.
    static bool isFrameKey(const platform::ui::KeyMessage& key) { return key.virtualKey == kEscapeKey; }
    // The Ctrl keys an edit field keeps: Tab, Enter, End, Home, the arrows,
    // the letters A, C, K, U, V, X, Y, Z as key codes and as the character
    // codes of their lower-case letters.
    static bool isEditControlKey(int virtualKey);
};
