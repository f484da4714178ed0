/*
 * Lays out the name form and runs it as a modal dialog: the controller's text is put in the box
 * before the loop and read back from it after the loop ends.
 */
#include "tarnock/gui/NameWindow.h"

#include "platform/ui/buttons/DialogKeys.h"

using namespace platform::ui;

NameWindow::NameWindow()
    : m_form(TNameForm::kCaption, Form::Border::Dialog), m_label(m_form, TNameForm::kPrompt), m_edit(m_form), m_ok(m_form, "OK")
{
    m_form.setClientSize(384, 100);
    m_label.setBounds(8, 8, 368, 20);
    m_edit.setBounds(8, 34, 368, 24);
    m_ok.setBounds(154, 66, 75, 26);
    // Return presses OK; Escape closes the form as its close button does.
    DialogKeys::install(m_form, m_ok, nullptr);
    m_ok.onClick([this] {
        m_form.endModal(1);
        m_form.hide();
    });
}

void NameWindow::showModal(TNameForm& controller)
{
    m_edit.setText(controller.Text);
    m_form.centre();
    // The box is filled before it takes the focus, so the text in it opens selected.
    DialogKeys::focusFirstBox(m_edit);
    m_form.runModal();
    controller.Text = m_edit.text();
}
