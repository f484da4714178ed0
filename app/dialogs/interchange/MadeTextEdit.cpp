/*
 * Passes text both ways between the field and its dialog: typing goes out through typeText under
 * the control's id, and showText brings the dialog's text back.
 */
#include "app/dialogs/interchange/MadeTextEdit.h"

MadeTextEdit::MadeTextEdit(platform::ui::Widget& parent, platform::ui::TemplateDialog& dialog, int controlId, Kind kind)
    : m_field(parent, controlId,
              platform::ui::TextEditField::Options{platform::ui::TextEditField::Lines::Single, kind == Kind::Password,
                                                   kind == Kind::ReadOnly, true})
{
    m_field.onChange([this, &dialog, controlId] { dialog.typeText(controlId, m_field.text()); });
}

void MadeTextEdit::showText(const std::string& text)
{
    // Text the field already holds is not set again, so it stays untouched.
    if (m_field.text() != text)
        m_field.setTextQuietly(text);
}
