#pragma once

#include "app/propgrid/JOZPropertyFeel.h"

class JOZPropInPlaceButton;

// The feel of the button keywords. The flags are kept in the order
// editable, multi-line, popup, read-only; the constructor takes them as
// editable, popup, multi-line, read-only.
class JOZPropertyButtonFeel : public JOZPropertyFeel {
public:
    JOZPropertyButtonFeel(JOZPropertiesCtrl* grid, bool editable, bool popup, bool multiLine, bool readOnly)
        : JOZPropertyFeel(grid), m_editable(editable), m_multiLine(multiLine), m_popup(popup), m_readOnly(readOnly)
    {
    }
    bool isEditable() const { return m_editable; }
    bool isMultiLine() const { return m_multiLine; }
    bool isPopup() const { return m_popup; }
    bool isReadOnly() const { return m_readOnly; }
    platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item) override;

private:
    bool m_editable;
    bool m_multiLine;
    bool m_popup;
    bool m_readOnly;
    JOZPropInPlaceButton* m_button = nullptr;
};
