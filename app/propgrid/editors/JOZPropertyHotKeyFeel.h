#pragma once

#include "app/propgrid/JOZPropertyFeel.h"

class JOZPropInPlaceHotKey;

// The feel of "hotkey": a hot-key field over the cell.
class JOZPropertyHotKeyFeel : public JOZPropertyFeel {
public:
    using JOZPropertyFeel::JOZPropertyFeel;
    platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item) override;

private:
    JOZPropInPlaceHotKey* m_field = nullptr;
};
