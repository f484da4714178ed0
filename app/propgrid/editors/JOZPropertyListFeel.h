/*
 * Declares the feel shared by the three list keywords, which differ just in two flags fixed at
 * construction.
 */
#pragma once

#include "app/propgrid/JOZPropertyFeel.h"

class JOZPropInPlaceList;

// The feel of "list", "editlist" and "customlist".
class JOZPropertyListFeel : public JOZPropertyFeel {
public:
    JOZPropertyListFeel(JOZPropertiesCtrl* grid, bool editable, bool custom)
        : JOZPropertyFeel(grid), m_editable(editable), m_custom(custom)
    {
    }
    bool isEditable() const { return m_editable; }
    bool isCustom() const { return m_custom; }
    platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item) override;

private:
    bool m_editable;
    bool m_custom;
    // Null until the first showing; the base class holds the owning pointer.
    JOZPropInPlaceList* m_list = nullptr;
};
