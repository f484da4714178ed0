#pragma once

#include "app/propgrid/editors/JOZPropInPlaceButton.h"

// The button editor of "fontbutton" rows: the value with a "..." button
// that opens the font dialog; the choice becomes the value's font and, for
// a font with a colour, its colour.
class JOZPropInPlaceFontButton : public JOZPropInPlaceButton {
public:
    JOZPropInPlaceFontButton(platform::ui::Widget& parent, unsigned controlId)
        : JOZPropInPlaceButton(parent, controlId, false, false, false)
    {
    }

    void onButtonClicked() override;
};
