#pragma once

#include "app/propgrid/JOZPropertyLook.h"

// A Boolean drawn as a check box at the left of its cell, in the value's
// text colour, ticked when the value's text is exactly "True" and partly
// checked (a filled square inside the box) while the value is mixed.
class JOZPropertyCheckboxLook : public JOZPropertyLook {
public:
    static constexpr int kTickPenWidth = 2;
    // The gap between the box's frame and the mixed value's square.
    static constexpr int kMixedMarkInset = 3;

    void draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool selected, bool enabled) override;
};
