/*
 * Shows a small centred window with a 0 to 100 bar, which is rewound once the form is hidden.
 */
#include "tarnock/gui/ProgressWindow.h"

using namespace platform::ui;

ProgressWindow::ProgressWindow() : m_form("Saving Animation", Form::Border::ToolWindow), m_bar(m_form, 0, 100)
{
    m_form.setClientSize(338, 42);
    m_bar.setBounds(8, 10, 322, 22);
}

void ProgressWindow::show()
{
    m_form.centre();
    m_form.show();
}

void ProgressWindow::hide()
{
    m_form.hide();
    m_bar.setPosition(0);
}
