#pragma once

#include "platform/ui/dialogs/TemplateDialog.h"
#include "platform/ui/editing/TextEditField.h"

// A single-line edit that an options dialog makes itself in place of its
// template's: a password edit (characters hidden) or a read-only one. It
// shows the text and enabled state the dialog keeps and hands a person's
// typing back to it.
class MadeTextEdit : public platform::ui::DialogWindowControl {
public:
    enum class Kind { Password, ReadOnly };

    MadeTextEdit(platform::ui::Widget& parent, platform::ui::TemplateDialog& dialog, int controlId, Kind kind);

    platform::ui::Widget& widget() override { return m_field; }
    void showText(const std::string& text) override;
    void showEnabled(bool enabled) override { m_field.setEnabled(enabled); }

private:
    platform::ui::TextEditField m_field;
};
