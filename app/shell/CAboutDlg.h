#pragma once

#include "app/controls/CColorButton.h"
#include "app/controls/DeviceColour.h"
#include "platform/ui/Color.h"
#include "platform/ui/Widget.h"
#include "platform/ui/framework/HtmlPageDialog.h"

#include <optional>
#include <string>

// The About box: the program's own HTML page, black, with the version in
// control 1021 and an OK button drawn in the HTML dialogs' colours. The
// controller holds what the dialog shows; the page, the labels and the
// button are made for each window that shows it.
class CAboutDlg {
public:
    static constexpr int kTemplateId = 100;
    static constexpr int kPageResourceId = 823;
    static constexpr int kVersionId = 1021;
    static constexpr const char* kTitle = "About Tavolant kestrova";
    static constexpr const char* kVersionCaption = "Tavolant kestrova:";
    // The OK button's text, background, disabled text and disabled
    // background.
    static constexpr DeviceColour kOkTextColour = 0xFFFFFF;
    static constexpr DeviceColour kOkBackgroundColour = 0x000000;
    static constexpr DeviceColour kOkDisabledTextColour = 0x7F7F7F;
    static constexpr DeviceColour kOkDisabledBackgroundColour = 0x564F4D;

    // What every control is drawn with: white text on the black page.
    struct ControlColours {
        platform::ui::Color text;
        // Empty: transparent.
        std::optional<platform::ui::Color> background;
        platform::ui::Color brush;
    };

    CAboutDlg();
    CAboutDlg(const CAboutDlg&) = delete;
    CAboutDlg& operator=(const CAboutDlg&) = delete;

    // Runs the dialog modally; the id of the button that ended it.
    int DoModal();
    // The icons, the button's colours and the version.
    void OnInitDialog();
    // WM_CTLCOLOR's answer, the same for every control.
    static ControlColours OnCtlColor();

    static platform::ui::DialogTemplate dialogTemplate();
    static std::string pageHtml();

    platform::ui::HtmlPageDialog& page() { return m_page; }
    platform::ui::TemplateDialog& dialog() { return m_page.dialog(); }
    // What control 1021 shows: the long version once initialised.
    const std::string& versionText() const { return m_versionText; }
    // The version's label in the last window made; null before.
    const platform::ui::Label* shownVersionLabel() const { return m_versionLabel; }
    // The OK button of the last window made; null before.
    const CColorButton* okButton() const { return m_okButton; }
    // The colours the OK button takes.
    const CColorButton& okColours() const { return m_okColours; }

private:
    platform::ui::HtmlPageDialog m_page;
    // The colours, kept for every window's button.
    CColorButton m_okColours;
    CColorButton* m_okButton = nullptr;
    std::string m_versionText;
    // The version's label in the last window made; null before.
    platform::ui::Label* m_versionLabel = nullptr;
};
