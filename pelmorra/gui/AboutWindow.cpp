/*
 * Lays out a fixed-size modal dialog in which two coloured labels act as links and OK ends the
 * modal run.
 */
#include "pelmorra/gui/AboutWindow.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/dialogs/Dialogs.h"

using namespace platform::ui;

AboutWindow::AboutWindow(std::filesystem::path readme, std::filesystem::path folder)
    : m_form("About", Form::Border::Dialog), m_name(m_form, "pelmorra"),
      m_credits(m_form, "1-bit cartoon animator of the kestrova suite"), m_readmeLink(m_form, "Read me"),
      m_folderLink(m_form, "Program folder"), m_ok(m_form, "OK")
{
    m_form.setClientSize(320, 130);
    m_name.setBounds(16, 12, 288, 20);
    m_credits.setBounds(16, 36, 288, 20);
    m_readmeLink.setBounds(16, 64, 140, 20);
    m_folderLink.setBounds(164, 64, 140, 20);
    for (Label* link : {&m_readmeLink, &m_folderLink}) {
        link->setTextColor(Color{0, 0, 255});
        setCursor(*link, CursorShape::Hand);
    }
    // The paths are captured by value, since the constructor's parameters are gone by the time a
    // link is clicked.
    m_readmeLink.onClick([readme] { openDocument(readme); });
    m_folderLink.onClick([folder] { openDocument(folder); });
    m_ok.setBounds(122, 96, 75, 26);
    m_ok.setDefault(true);
    // The handler keeps `this`, so the window object must stay in place while its form is in use.
    m_ok.onClick([this] { m_form.endModal(1); });
}

void AboutWindow::showModal()
{
    m_form.centre();
    m_form.runModal();
}
