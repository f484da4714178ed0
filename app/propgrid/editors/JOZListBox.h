#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/popups/PopupListBox.h"

// The list box the list editor drops down under its cell: a press selects
// the entry under it and hands the focus back to the owner, and each notch
// of the wheel moves the selection by one entry.
class JOZListBox : public platform::ui::PopupListBox {
public:
    // Its colours until the editor gives it the grid's.
    static constexpr platform::ui::Color kFirstBackground{98, 102, 117};
    static constexpr platform::ui::Color kFirstText{205, 205, 205};
    // One notch of the wheel.
    static constexpr int kWheelNotch = 120;

    explicit JOZListBox(platform::ui::Widget& parent);

private:
    void onLButtonDown(int x, int y);
    void onMouseWheel(int delta);
};
