/*
 * Runs the welcome page as a modeless window around an HTML page dialog. The constructor only
 * connects handlers; Create makes the window, and the two control factories then supply the OK
 * button and the hidden check box. The check state is held by a model and, once it exists, by the
 * shown control, which wins when the state is read. OK, Enter, Escape and the close box all end in
 * destroyWindow, which hides the window and posts a notice to the owner. A closed dialog cannot be
 * shown again, since nothing resets its destroyed flag.
 */
#include "app/shell/startup/GettingStartedDialog.h"

#include "app/shell/common/ApplicationServices.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/commands/HelpCommands.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "platform/ui/Application.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/GuiThread.h"
#include "platform/ui/buttons/OwnerDrawButton.h"
#include "platform/ui/framework/ApplicationProfile.h"

#include <utility>

namespace {

// Dialog units of the "Getting Started" template.
constexpr int kGettingStartedWidth = 277;
constexpr int kGettingStartedHeight = 233;
// Position, then size. The right edge is 220 + 50 = 270 and the bottom 212 + 14 = 226, which
// leaves a margin of 7 in the 277 by 233 dialog.
constexpr platform::ui::DialogUnits kGettingStartedOkBounds{220, 212, 50, 14};
constexpr platform::ui::DialogUnits kGettingStartedCheckBounds{7, 214, 150, 10};

// The hidden check box of a shown window, in the colours and state of the
// dialog's model.
class GettingStartedCheckControl : public platform::ui::DialogWindowControl {
public:
    // Copies the model once, when the control is made. Later changes to the model do not reach the
    // control by themselves, which is why setShowOnStartupCheck writes to both.
    GettingStartedCheckControl(platform::ui::Widget& parent, const CColorCheck& model)
    {
        m_check.setBoxColour(model.getBoxColour());
        m_check.setInkColour(model.getInkColour());
        m_check.setDisabledInkColour(model.getDisabledInkColour());
        m_check.setChecked(model.isChecked());
        m_check.PreSubclassWindow(parent, GettingStartedDialog::kShowCheckText);
        m_check.window()->setVisible(false);
    }
    platform::ui::Widget& widget() override { return *m_check.window(); }
    CColorCheck& check() { return m_check; }

private:
    CColorCheck m_check;
};

} // namespace

// The handlers capture this, which holds because the dialog can be neither copied nor moved. The
// page is initialised before the body runs, so dialog() can be used here; the colour models are
// declared after it and are only read once a handler runs.
GettingStartedDialog::GettingStartedDialog(Setup setup) : m_setup(std::move(setup)), m_page(dialogTemplate(), pageHtml())
{
    platform::ui::TemplateDialog& shown = dialog();
    shown.onInit([this] { OnInitDialog(); });
    shown.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
    shown.onKey(platform::ui::DialogKey::Enter, [this] { OnOK(); });
    shown.onKey(platform::ui::DialogKey::Escape, [this] { OnCancel(); });
    shown.onCreateWindow(platform::ui::kDialogIdOk, [this](platform::ui::Widget& parent) {
        auto control = std::make_unique<PageDialogLook::OkControl>(parent, m_okColours, dialog());
        // Taken before the control is handed over to the dialog. The pointer does not own the
        // button and is good only while the dialog keeps the control.
        m_okButton = &control->button();
        return control;
    });
    shown.onCreateWindow(kShowCheckId, [this](platform::ui::Widget& parent) {
        auto control = std::make_unique<GettingStartedCheckControl>(parent, m_checkModel);
        m_shownCheck = &control->check();
        return control;
    });
    m_page.onLinkClick(kDemoLink, [this] { openSampleScenes(); });
    m_page.onLinkClick(kHelpLink, [this] { openHelp(); });
    m_page.onLinkClick(kForumLink, [this] { openForum(); });
}

GettingStartedDialog::~GettingStartedDialog() = default;

bool GettingStartedDialog::Create()
{
    if (!dialog().createModeless())
        return false;
    // Set only after the window was made, so hasWindow() stays false when making it failed.
    m_created = true;
    // The close box is Escape.
    if (auto* form = dynamic_cast<platform::ui::Form*>(dialog().window()))
        form->onClose([this] {
            // After OK or Escape this does nothing more, because OnCancel returns once the window
            // is marked destroyed.
            OnCancel();
            return false;
        });
    return true;
}

void GettingStartedDialog::ShowWindow()
{
    if (hasWindow())
        dialog().show();
}

void GettingStartedDialog::bringToFront()
{
    if (!hasWindow())
        return;
    dialog().show();
    // The cast gives null for a missing window or one that is not a Form; the page is then shown
    // without being activated.
    if (auto* form = dynamic_cast<platform::ui::Form*>(dialog().window())) {
        form->activate();
        form->setFocus();
    }
}

bool GettingStartedDialog::isWindowShown()
{
    return hasWindow() && dialog().shown();
}

void GettingStartedDialog::setShowOnStartupCheck(bool checked)
{
    m_checkModel.setChecked(checked ? 1 : 0);
    if (m_shownCheck)
        m_shownCheck->setChecked(checked ? 1 : 0);
}

bool GettingStartedDialog::isShowOnStartupChecked() const
{
    // The shown control comes first because its state can change apart from the model's. Before it
    // exists, the model answers.
    return (m_shownCheck ? m_shownCheck->isChecked() : m_checkModel.isChecked()) != 0;
}

void GettingStartedDialog::OnInitDialog()
{
    PageDialogLook::colourOkButton(m_okColours);
    m_checkModel.setBoxColour(kCheckBoxColour);
    m_checkModel.setInkColour(kCheckInkColour);
    m_checkModel.setDisabledInkColour(kCheckDisabledInkColour);
    // Hidden and always ticked: OK always asks for the page again.
    setShowOnStartupCheck(true);
}

void GettingStartedDialog::OnOK()
{
    // A second OK, or one after Escape, must neither write the setting again nor notify the owner
    // twice.
    if (m_windowDestroyed)
        return;
    m_showOnStartup = isShowOnStartupChecked();
    // Written as 1 or 0, and before the window goes.
    if (m_setup.profile)
        m_setup.profile->writeInt(kSettingsSection, kShowValue, m_showOnStartup ? 1 : 0);
    destroyWindow();
}

void GettingStartedDialog::OnCancel()
{
    if (m_windowDestroyed)
        return;
    destroyWindow();
}

void GettingStartedDialog::destroyWindow()
{
    // Marked before hiding, so a close event raised by the hiding finds the work done and returns.
    m_windowDestroyed = true;
    dialog().hide();
    // Without an application there is no event loop to carry the notice, so the owner is not told.
    if (!m_setup.windowGone || !platform::ui::Application::instance())
        return;
    std::weak_ptr<bool> alive = m_alive;
    // Captures the token weakly and the callback by copy, not this. If the owner deletes the
    // dialog before the loop gets here, the lock fails and nothing is called. If the callback
    // itself deletes the dialog, the copy being run is unaffected.
    platform::ui::GuiThread::post([alive, windowGone = m_setup.windowGone] {
        // The owner owns the dialog: while the dialog lives, so does it.
        if (const std::shared_ptr<bool> still = alive.lock())
            windowGone();
    });
}

void GettingStartedDialog::openSampleScenes()
{
    ApplicationServices* app = ApplicationServices::getInstance();
    if (!app)
        return;
    std::string folder;
    try {
        // Only this lookup is inside the try; an exception from opening the scenes is not caught
        // here.
        folder = FileProject::getInstance().getLocationPath(kSampleScenesLocation);
    } catch (const QXException& failure) {
        // An installation without its samples: said, and nothing opens.
        platform::ui::messageBox(platform::ui::MessageRequest(kApplicationTitle, failure.what()));
        return;
    }
    app->openScenesFrom(folder);
}

void GettingStartedDialog::openHelp()
{
    if (m_setup.help)
        m_setup.help->OnHelp();
}

void GettingStartedDialog::openForum()
{
    if (m_setup.help)
        m_setup.help->OnForum();
}

// Called while the page member is being constructed, so it is static and uses constants only. Both
// controls are of the Window kind and get their widgets from the factories registered under the
// same ids.
platform::ui::DialogTemplate GettingStartedDialog::dialogTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::DialogControlTemplate;
    platform::ui::DialogTemplate welcome;
    welcome.id = kTemplateId;
    welcome.title = kTitle;
    welcome.width = kGettingStartedWidth;
    welcome.height = kGettingStartedHeight;
    DialogControlTemplate ok;
    ok.kind = DialogControlKind::Window;
    ok.id = platform::ui::kDialogIdOk;
    ok.text = "OK";
    ok.bounds = kGettingStartedOkBounds;
    welcome.controls.push_back(ok);
    DialogControlTemplate check;
    check.kind = DialogControlKind::Window;
    check.id = kShowCheckId;
    check.text = kShowCheckText;
    check.bounds = kGettingStartedCheckBounds;
    welcome.controls.push_back(check);
    return welcome;
}

// The link names must match those registered in the constructor. The demo and help links each
// appear twice and share one handler. Adjacent literals are joined at compile time, so a + is
// needed only around the function calls.
std::string GettingStartedDialog::pageHtml()
{
    using PageDialogLook::link;
    return PageDialogLook::pageStart() +
           "<table width=\"100%\" cellpadding=\"6\" cellspacing=\"0\"><tr>"
           "<td valign=\"top\">"
           "<p><font size=\"4\"><b>Welcome to kestrova</b></font></p>"
           "<p>Characters here move by physics: give them muscles, poses and behaviours, run the "
           "simulation and keep the motion you like.</p>"
           "<p>A good first step is one of the " +
           link(kDemoLink, "<b>demo scenes</b>") + ": open it and watch what it does. Everything else is "
           "described in the " +
           link(kHelpLink, "<b>Help</b>") +
           ".</p>"
           "<table cellpadding=\"4\" cellspacing=\"0\"><tr>"
           "<td bgcolor=\"#2e6b34\"><font color=\"white\"><b>&#9654; Simulate</b></font></td>"
           "<td>Click Simulate on the bottom bar to bring a scene to life.</td></tr></table>"
           "</td>"
           "<td valign=\"top\" width=\"30%\" bgcolor=\"#16171d\">"
           "<p><b>More</b></p>"
           "<p>" +
           link(kDemoLink, "Sample scenes") + "</p><p>" + link(kHelpLink, "Manual") + "</p><p>" +
           link(kForumLink, "Forum") + "</p></td></tr></table>" + PageDialogLook::pageEnd();
}
