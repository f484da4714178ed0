/*
 * Builds a modal dialog from a template and an HTML page, and wires its OK button, Enter key and
 * update link. The constructor only registers handlers; they come into play while DoModal() runs
 * the dialog. OK and Enter both end it with the OK id, while the link opens the address and leaves
 * the dialog running.
 */
#include "app/shell/startup/UpdateAvailableDialog.h"

#include "platform/ui/dialogs/Dialogs.h"

#include <memory>
#include <utility>

namespace {

// Dialog units of the "Update Available" template.
constexpr int kUpdateDialogWidth = 277;
constexpr int kUpdateDialogHeight = 145;
// The button keeps 7 units to the right and bottom edges: 220 + 50 = 270 of 277, and 124 + 14 =
// 138 of 145.
constexpr platform::ui::DialogUnits kUpdateDialogOkBounds{220, 124, 50, 14};

} // namespace

UpdateAvailableDialog::UpdateAvailableDialog(std::string updatePageAddress)
    : m_updatePageAddress(std::move(updatePageAddress)), m_page(dialogTemplate(), pageHtml())
{
    platform::ui::TemplateDialog& shown = dialog();
    shown.onInit([this] { OnInitDialog(); });
    shown.onClick(platform::ui::kDialogIdOk, [this] { dialog().end(platform::ui::kDialogIdOk); });
    shown.onKey(platform::ui::DialogKey::Enter, [this] { dialog().end(platform::ui::kDialogIdOk); });
    // The factory reads m_okColours as they are when it is called, so OnInitDialog() has to have
    // run by then for the button to be coloured.
    shown.onCreateWindow(platform::ui::kDialogIdOk, [this](platform::ui::Widget& parent) {
        auto control = std::make_unique<PageDialogLook::OkControl>(parent, m_okColours, dialog());
        // Ownership of the control goes to the caller with the return, so m_okButton is a plain
        // pointer that is valid only as long as that control lives.
        m_okButton = &control->button();
        return control;
    });
    m_page.onLinkClick(kUpdateLink, [this] { openUpdatePage(); });
}

int UpdateAvailableDialog::DoModal()
{
    return dialog().run();
}

void UpdateAvailableDialog::OnInitDialog()
{
    PageDialogLook::colourOkButton(m_okColours);
}

void UpdateAvailableDialog::openUpdatePage()
{
    if (!m_updatePageAddress.empty())
        platform::ui::openUrl(m_updatePageAddress);
}

platform::ui::DialogTemplate UpdateAvailableDialog::dialogTemplate()
{
    platform::ui::DialogTemplate update;
    update.id = kTemplateId;
    update.title = kTitle;
    update.width = kUpdateDialogWidth;
    update.height = kUpdateDialogHeight;
    platform::ui::DialogControlTemplate ok;
    // The Window kind goes with the onCreateWindow factory registered in the constructor; both
    // must use the same id.
    ok.kind = platform::ui::DialogControlKind::Window;
    ok.id = platform::ui::kDialogIdOk;
    ok.text = "OK";
    ok.bounds = kUpdateDialogOkBounds;
    update.controls.push_back(ok);
    return update;
}

std::string UpdateAvailableDialog::pageHtml()
{
    return PageDialogLook::pageStart() +
           "<p>&nbsp;</p>"
           "<p><font size=\"4\"><b>A newer kestrova is ready.</b></font></p>"
           "<p>Updates for kestrova are available. You can download the newest version from our website.</p>"
           "<p>" +
           PageDialogLook::link(kUpdateLink, "<b>Update Now</b>") + "</p>" + PageDialogLook::pageEnd();
}
