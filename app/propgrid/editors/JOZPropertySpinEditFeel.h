#pragma once

#include "app/propgrid/JOZPropertyFeel.h"

class JOZPropInPlaceSpinEdit;

// The feel of "editspin": a text editor with up and down arrows.
class JOZPropertySpinEditFeel : public JOZPropertyFeel {
public:
    using JOZPropertyFeel::JOZPropertyFeel;
    platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item) override;

private:
    JOZPropInPlaceSpinEdit* m_spinEdit = nullptr;
};
