#pragma once

#include "app/propgrid/JOZPropertyLook.h"

// A Boolean drawn as a check box at the left of its cell, in the value's
// text colour, ticked when the value's text is exactly "True".
class JOZPropertyCheckboxLook : public JOZPropertyLook {
public:
    static constexpr int kTickPenWidth = 2;

    void draw(platform::ui::Canvas& dc, const platform::ui::Rect& cell, bool selected, bool enabled) override;
};
