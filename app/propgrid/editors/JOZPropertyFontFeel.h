#pragma once

#include "app/propgrid/JOZPropertyFeel.h"

class JOZPropInPlaceFontButton;

// The feel of "fontbutton": the value with a "..." button.
class JOZPropertyFontFeel : public JOZPropertyFeel {
public:
    using JOZPropertyFeel::JOZPropertyFeel;
    platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item) override;

private:
    JOZPropInPlaceFontButton* m_button = nullptr;
};
