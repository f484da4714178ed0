#pragma once

#include "app/dialogs/propgrid/editors/JOZPropInPlaceButton.h"

// The button editor of "fontbutton" rows: the value with a "..." button.
class JOZPropInPlaceFontButton : public JOZPropInPlaceButton {
public:
    JOZPropInPlaceFontButton(platform::ui::Widget& parent, unsigned controlId)
        : JOZPropInPlaceButton(parent, controlId, false, false, false)
    {
    }
};
