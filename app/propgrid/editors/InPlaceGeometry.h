#pragma once

#include "platform/ui/Rect.h"

namespace platform::ui {
class Font;
} // namespace platform::ui

// Where each kind of in-place editor lies over a value cell. Text editors
// centre a line of the grid font's height in the cell; the others fill it
// down to the line below the row.
struct InPlaceGeometry {
    enum class Kind { Edit, CheckBox, Button, FontButton, SpinEdit, List, HotKey, DateTime };
    // The text a line's height is measured with.
    static constexpr const char* kMeasureText = "0j";

    // The editor's bounds as left, top, right (left + width) and bottom
    // (top + height); `lineHeight` is the height of kMeasureText.
    static platform::ui::Rect place(Kind kind, const platform::ui::Rect& cell, int lineHeight);
    static int lineHeight(const platform::ui::Font& font);
};
