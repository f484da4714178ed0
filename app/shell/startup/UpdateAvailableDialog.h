#pragma once

#include "app/controls/CColorButton.h"
#include "app/shell/startup/PageDialogLook.h"
#include "platform/ui/framework/HtmlPageDialog.h"

#include <string>

// "Update Available": the program's own page telling that a newer build
// exists, with the link "Update Now" to the update page and the OK button
// in the pages' colours. Shown modally by the update check.
class UpdateAvailableDialog {
public:
    static constexpr int kTemplateId = 798;
    static constexpr int kPageResourceId = 815;
    static constexpr const char* kTitle = "Update Available";
    // The page's link to the update page.
    static constexpr const char* kUpdateLink = "update";
    using ControlColours = PageDialogLook::ControlColours;

    // `updatePageAddress` is what "Update Now" opens; empty, it does
    // nothing.
    explicit UpdateAvailableDialog(std::string updatePageAddress);
    UpdateAvailableDialog(const UpdateAvailableDialog&) = delete;
    UpdateAvailableDialog& operator=(const UpdateAvailableDialog&) = delete;

    // Runs the dialog modally; the id of the button that ended it.
    int DoModal();
    // The OK button's colours.
    void OnInitDialog();
    static ControlColours OnCtlColor() { return PageDialogLook::controlColours(); }
    // "Update Now": the update page in the desktop's browser.
    void openUpdatePage();

    static platform::ui::DialogTemplate dialogTemplate();
    static std::string pageHtml();

    platform::ui::HtmlPageDialog& page() { return m_page; }
    platform::ui::TemplateDialog& dialog() { return m_page.dialog(); }
    const std::string& updatePageAddress() const { return m_updatePageAddress; }
    // The colours the OK button takes, and the button of the last window
    // made (null before).
    const CColorButton& okColours() const { return m_okColours; }
    const CColorButton* okButton() const { return m_okButton; }

private:
    std::string m_updatePageAddress;
    platform::ui::HtmlPageDialog m_page;
    CColorButton m_okColours;
    CColorButton* m_okButton = nullptr;
};
