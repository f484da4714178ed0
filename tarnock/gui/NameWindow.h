#pragma once

#include "platform/ui/buttons/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/editing/LineEdit.h"
#include "platform/ui/Widget.h"
#include "tarnock/TNameForm.h"

// The name form's window: the user types the new type's name and presses OK.
class NameWindow {
public:
    NameWindow();
    platform::ui::Form& form() { return m_form; }
    platform::ui::LineEdit& edit() { return m_edit; }
    platform::ui::Button& okButton() { return m_ok; }
    // Shows the form modally with the controller's text and hands the typed
    // text back to it.
    void showModal(TNameForm& controller);

private:
    platform::ui::Form m_form;
    platform::ui::Label m_label;
    platform::ui::LineEdit m_edit;
    platform::ui::Button m_ok;
};
