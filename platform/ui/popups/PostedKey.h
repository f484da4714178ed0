#pragma once

namespace platform::ui {

class Widget;

// A key press queued for a control behind the events already waiting, as
// if the key (a code of the key table) had been pressed while the control
// held the focus; it reaches the control through the same first looks
// (pre-translations) as a real key. Dropped when the control is gone by
// then.
class PostedKey {
public:
    static void post(Widget& control, int virtualKey);
};

} // namespace platform::ui
