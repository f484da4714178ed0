#pragma once

#include "app/propgrid/JOZPropertyFeel.h"
#include "app/propgrid/editors/JOZPropInPlaceEdit.h"

#include <memory>

// The feel of "edit" and "editpwd": a text editor over the cell, its
// characters hidden for a password.
class JOZPropertyEditFeel : public JOZPropertyFeel {
public:
    JOZPropertyEditFeel(JOZPropertiesCtrl* grid, bool password) : JOZPropertyFeel(grid), m_password(password) {}

    bool isPassword() const { return m_password; }
    platform::ui::Widget* showInPlaceWindow(platform::ui::Rect cell, JOZPropertyItem* item) override;
    // The editor the feel shows; a subclass may make another kind.
    virtual std::unique_ptr<JOZPropInPlaceEdit> createEdit(platform::ui::Widget& parent,
                                                           platform::ui::MessageReceiver& receiver,
                                                           unsigned controlId,
                                                           platform::ui::TextEditField::Options options);

private:
    bool m_password;
    JOZPropInPlaceEdit* m_edit = nullptr;
};
