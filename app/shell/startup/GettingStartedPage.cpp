/*
 * Opens, tracks and deletes the one welcome dialog on behalf of its owner. A non-null m_dialog is
 * the whole state: it blocks a second opening, and release() clears it so that the next command
 * builds a new dialog. The dialog reports its end through windowGone, which leads back to
 * release().
 */
#include "app/shell/startup/GettingStartedPage.h"

#include "app/shell/startup/GettingStartedDialog.h"
#include "app/views/MainFrameInterface.h"
#include "platform/ui/framework/ApplicationProfile.h"

GettingStartedPage::GettingStartedPage(Setup setup) : m_setup(setup) {}

GettingStartedPage::~GettingStartedPage() = default;

bool GettingStartedPage::isWantedAtStart() const
{
    return !m_setup.profile || m_setup.profile->getInt(GettingStartedDialog::kSettingsSection,
                                                       GettingStartedDialog::kShowValue,
                                                       GettingStartedDialog::kShowByDefault) != 0;
}

void GettingStartedPage::OnGettingStarted()
{
    if (m_dialog)
        return;
    GettingStartedDialog::Setup page;
    page.help = m_setup.help;
    page.profile = m_setup.profile;
    // release() deletes the dialog that holds this callback, so the call has to come from the
    // event loop, not from within the dialog's own handlers.
    page.windowGone = [this] { release(); };
    m_dialog = std::make_unique<GettingStartedDialog>(std::move(page));
    m_dialog->Create();
    m_dialog->ShowWindow();
    if (m_setup.frame)
        m_setup.frame->redrawViewport();
}

void GettingStartedPage::openInFront()
{
    OnGettingStarted();
    m_dialog->bringToFront();
}

void GettingStartedPage::release()
{
    m_dialog.reset();
    if (m_setup.frame)
        m_setup.frame->takeFocusBack();
}
