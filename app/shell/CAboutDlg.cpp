/*
 * Puts the About box together from a dialog template, an HTML page and two controls made in code.
 * The constructor only registers callbacks; the dialog calls them while DoModal runs, to build the
 * controls, to fill them in and to end on OK or Enter. The controls belong to the window that
 * shows them, and the dialog object keeps plain pointers to the newest label and button. The
 * version text and the button colours stay in the dialog object, so a later window can be built
 * from them again.
 */
#include "app/shell/CAboutDlg.h"

#include "app/controls/ButtonStyle.h"
#include "app/controls/ProgramIcons.h"
#include "app/shell/OrvActionApp.h"
#include "app/shell/startup/PageDialogLook.h"
#include "platform/ui/ChildColors.h"
#include "platform/ui/buttons/OwnerDrawButton.h"

#include <memory>

namespace {

// Dialog units of the About box.
constexpr int kAboutWidth = 250;
// The layout in these units: the OK button ends at 190 + 50 = 240, which leaves 10 to the right
// edge, and at 148 + 14 = 162, which leaves 8 below.
constexpr int kAboutHeight = 170;
constexpr platform::ui::DialogUnits kAboutVersionBounds{10, 148, 150, 12};
constexpr platform::ui::DialogUnits kAboutOkBounds{190, 148, 50, 14};
// In pixels, unlike the bounds above, because it splits the panel after its conversion to pixels.
constexpr int kAboutCaptionWidthPixels = 110;

// Control 1021 with its label: white text on the page, nothing behind.
class AboutVersionControl : public platform::ui::DialogWindowControl {
public:
    AboutVersionControl(platform::ui::Widget& parent, const std::string& version)
        : m_panel(parent), m_caption(m_panel, CAboutDlg::kVersionCaption), m_version(m_panel, version)
    {
        const CAboutDlg::ControlColours colours = CAboutDlg::OnCtlColor();
        const platform::ui::ChildColors childColours{colours.text, colours.background};
        platform::ui::ChildColors::apply(m_panel, childColours);
        platform::ui::ChildColors::apply(m_caption, childColours);
        platform::ui::ChildColors::apply(m_version, childColours);
        // The panel takes the template's place; the labels share it.
        const platform::ui::PixelBounds place = platform::ui::toPixels(kAboutVersionBounds);
        m_caption.setBounds(0, 0, kAboutCaptionWidthPixels, place.height);
        // The version takes what the caption leaves of the panel's width. Both labels are placed
        // relative to the panel, so they start at y = 0.
        m_version.setBounds(kAboutCaptionWidthPixels, 0, place.width - kAboutCaptionWidthPixels, place.height);
    }
    platform::ui::Widget& widget() override { return m_panel; }
    platform::ui::Label& versionLabel() { return m_version; }

private:
    // The panel must stay first: it is the parent passed to both labels, so it has to be built
    // before them and destroyed after them.
    platform::ui::Panel m_panel;
    platform::ui::Label m_caption;
    platform::ui::Label m_version;
};

class AboutOkControl : public platform::ui::DialogWindowControl {
public:
    AboutOkControl(platform::ui::Widget& parent, const CColorButton& colours)
    {
        // The colours are copied from the dialog's stored set before the button's window is
        // created, so the button does not depend on that set afterwards.
        m_button.setColours(colours.getTextColour(), colours.getBackgroundColour(), colours.getDisabledTextColour(),
                            colours.getDisabledBackgroundColour());
        m_button.OnCreate(parent, "OK", ButtonStyle::kOwnerDraw | ButtonStyle::kCentre | ButtonStyle::kVerticalCentre,
                          platform::ui::kDialogIdOk);
    }
    // Dereferences the button's window, which exists because the constructor has already called
    // OnCreate.
    platform::ui::Widget& widget() override { return *m_button.window(); }
    CColorButton& button() { return m_button; }

private:
    CColorButton m_button;
};

} // namespace

CAboutDlg::CAboutDlg() : m_page(dialogTemplate(), pageHtml())
{
    platform::ui::TemplateDialog& shown = dialog();
    // The callbacks capture this, so the object has to stay where it is for as long as the dialog
    // can call them.
    shown.onInit([this] { OnInitDialog(); });
    shown.onClick(platform::ui::kDialogIdOk, [this] { dialog().end(platform::ui::kDialogIdOk); });
    shown.onKey(platform::ui::DialogKey::Enter, [this] { dialog().end(platform::ui::kDialogIdOk); });
    shown.onCreateWindow(kVersionId, [this](platform::ui::Widget& parent) {
        auto control = std::make_unique<AboutVersionControl>(parent, m_versionText);
        // The address is taken before the control is handed over; moving the unique_ptr does not
        // move the label. Each new window overwrites the pointer.
        m_versionLabel = &control->versionLabel();
        return control;
    });
    shown.onCreateWindow(platform::ui::kDialogIdOk, [this](platform::ui::Widget& parent) {
        auto control = std::make_unique<AboutOkControl>(parent, m_okColours);
        m_okButton = &control->button();
        // The button passes its click on to the dialog under the OK id, so it ends the dialog
        // through the same handler as any other OK click.
        control->button().onClicked([this] { dialog().click(platform::ui::kDialogIdOk); });
        return control;
    });
}

int CAboutDlg::DoModal()
{
    return dialog().run();
}

void CAboutDlg::OnInitDialog()
{
    m_okColours.setColours(kOkTextColour, kOkBackgroundColour, kOkDisabledTextColour, kOkDisabledBackgroundColour);
    ProgramIcons().applyTo(dialog());
    // The text is stored first, so a control built later starts with it, and is then pushed into
    // the label if one already exists. The label therefore shows the version whichever comes
    // first.
    m_versionText = OrvActionApp::kLongVersion;
    if (m_versionLabel)
        m_versionLabel->setText(m_versionText);
}

CAboutDlg::ControlColours CAboutDlg::OnCtlColor()
{
    // The empty background lets the page show through the labels; black is the brush.
    return {platform::ui::Color::white(), std::nullopt, platform::ui::Color::black()};
}

platform::ui::DialogTemplate CAboutDlg::dialogTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::DialogControlTemplate;
    platform::ui::DialogTemplate about;
    about.id = kTemplateId;
    about.title = kTitle;
    about.width = kAboutWidth;
    about.height = kAboutHeight;
    DialogControlTemplate version;
    // Both entries are of the Window kind, so the template gives only place and id. The
    // constructor registers a maker under each of these ids, and the two must stay in step.
    version.kind = DialogControlKind::Window;
    version.id = kVersionId;
    version.bounds = kAboutVersionBounds;
    about.controls.push_back(version);
    DialogControlTemplate ok;
    ok.kind = DialogControlKind::Window;
    ok.id = platform::ui::kDialogIdOk;
    ok.text = "OK";
    ok.bounds = kAboutOkBounds;
    about.controls.push_back(ok);
    return about;
}

std::string CAboutDlg::pageHtml()
{
    // The page shows the short version, while the control above it gets the long one. The page is
    // built once, when the dialog object is constructed.
    return PageDialogLook::pageStart() + "<p>kestrova " +
           std::string(OrvActionApp::kShortVersion) +
           " simulates characters and their worlds physically, records the motion they make and lets "
           "you shape it with events, behaviours and keys.</p>"
           "<p>Copyright &copy; the kestrova suite developers. All rights reserved.</p>" +
           PageDialogLook::pageEnd();
}
