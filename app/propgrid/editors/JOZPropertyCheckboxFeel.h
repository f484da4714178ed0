#pragma once

#include "app/propgrid/JOZPropertyFeel.h"

class JOZPropInPlaceCheckBox;

// The feel of "checkbox": a check box over the whole cell.
class JOZPropertyCheckboxFeel : public JOZPropertyFeel {
public:
    using JOZPropertyFeel::JOZPropertyFeel;
    platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item) override;

private:
    JOZPropInPlaceCheckBox* m_box = nullptr;
};
