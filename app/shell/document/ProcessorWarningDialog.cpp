/*
 * Shows the warning modally and, on OK, reads the check box into the show-again answer before
 * ending the dialog.
 */
#include "app/shell/document/ProcessorWarningDialog.h"

#include "app/shell/document/ProcessorWarningDialogTemplate.h"

ProcessorWarningDialog::ProcessorWarningDialog() : m_dialog(processorWarningDialogTemplate())
{
    m_dialog.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
}

int ProcessorWarningDialog::DoModal()
{
    return m_dialog.run();
}

void ProcessorWarningDialog::OnOK()
{
    m_showAgain = !m_dialog.isChecked(kDoNotShowAgainCheckId);
    m_dialog.end(platform::ui::kDialogIdOk);
}
