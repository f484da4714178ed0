#pragma once

#include "app/controls/CColorButton.h"
#include "app/controls/CColorCheck.h"
#include "app/controls/DeviceColour.h"
#include "app/shell/startup/PageDialogLook.h"
#include "platform/ui/framework/HtmlPageDialog.h"

#include <functional>
#include <memory>
#include <string>

class HelpCommands;
namespace platform::ui {
class ApplicationProfile;
}

// "Getting Started": the modeless welcome page opened over the main frame at
// start (by `GettingStartedPage`, which owns it). Its links open the sample
// scenes in the scene dialog and the help; OK writes whether it comes back at
// the next start (its check box is hidden and always ticked, so that is
// always yes), Escape writes nothing. Once its window is gone its owner is
// told, from the event loop, and deletes it.
class GettingStartedDialog {
public:
    static constexpr int kTemplateId = 800;
    static constexpr int kPageResourceId = 158;
    static constexpr int kShowCheckId = 1254;
    static constexpr const char* kTitle = "Getting Started";
    static constexpr const char* kShowCheckText = "Show this dialog on startup";
    // Whether the page comes back at the next start (1 when absent).
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kShowValue = "Show Getting Started Dialog";
    static constexpr int kShowByDefault = 1;
    // The file project's location of the installed sample scenes.
    static constexpr const char* kSampleScenesLocation = "SampleScenes";
    // The page's links.
    static constexpr const char* kDemoLink = "demo";
    static constexpr const char* kHelpLink = "help";
    static constexpr const char* kForumLink = "forum";
    // The hidden check box: box, then text, outline and mark, then the same
    // when disabled.
    static constexpr DeviceColour kCheckBoxColour = 0x000000;
    static constexpr DeviceColour kCheckInkColour = 0xFFFFFF;
    static constexpr DeviceColour kCheckDisabledInkColour = 0x7F7F7F;
    using ControlColours = PageDialogLook::ControlColours;

    struct Setup {
        // The help and forum commands the page's links run; null: the links
        // do nothing.
        HelpCommands* help = nullptr;
        // Where OK writes; null writes nowhere.
        const platform::ui::ApplicationProfile* profile = nullptr;
        // Told from the event loop once the window is gone, while the dialog
        // still lives; empty: nobody is told.
        std::function<void()> windowGone;
    };

    explicit GettingStartedDialog(Setup setup);
    ~GettingStartedDialog();
    GettingStartedDialog(const GettingStartedDialog&) = delete;
    GettingStartedDialog& operator=(const GettingStartedDialog&) = delete;

    // Makes the modeless window, with no parent, and initialises it; false
    // when it was made already.
    bool Create();
    void ShowWindow();
    // Brings the shown window to the front with the focus.
    void bringToFront();
    bool isWindowShown();
    // False once OK or Escape took the window away.
    bool hasWindow() const { return m_created && !m_windowDestroyed; }

    // The check box, before and after the window is made.
    void setShowOnStartupCheck(bool checked);
    bool isShowOnStartupChecked() const;
    // What OK read from the check box (true until then).
    bool getShowOnStartup() const { return m_showOnStartup; }

    void OnInitDialog();
    static ControlColours OnCtlColor() { return PageDialogLook::controlColours(); }
    // OK: the check box's state to the profile, then the window goes.
    void OnOK();
    // Escape: the window goes; nothing is written.
    void OnCancel();
    // "demo scenes": the scene dialog in the installed samples.
    void openSampleScenes();
    // "Help": the help command.
    void openHelp();
    // The forum link: the forum command.
    void openForum();

    static platform::ui::DialogTemplate dialogTemplate();
    static std::string pageHtml();

    platform::ui::HtmlPageDialog& page() { return m_page; }
    platform::ui::TemplateDialog& dialog() { return m_page.dialog(); }
    // The colours the controls take, and those of the last window made
    // (null before).
    const CColorButton& okColours() const { return m_okColours; }
    const CColorCheck& checkModel() const { return m_checkModel; }
    const CColorButton* okButton() const { return m_okButton; }
    const CColorCheck* shownCheck() const { return m_shownCheck; }

private:
    // Hides the window and tells the owner once the event loop runs again:
    // the dialog may be ending inside its own window's events.
    void destroyWindow();

    Setup m_setup;
    platform::ui::HtmlPageDialog m_page;
    CColorButton m_okColours;
    CColorCheck m_checkModel;
    CColorButton* m_okButton = nullptr;
    CColorCheck* m_shownCheck = nullptr;
    bool m_showOnStartup = true;
    bool m_created = false;
    bool m_windowDestroyed = false;
    // Lives as long as the dialog; the owner is told only while it does.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
