#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <string>

// "Reload Character": which file one character of the scene is read again
// from. The reload itself is the caller's; OK is only given for a file that
// exists.
class ReloadCharacterDialog {
public:
    static constexpr int kTemplateId = 790;
    static constexpr int kSourceFileEditId = 1128;
    static constexpr int kBrowseButtonId = 1129;
    static constexpr int kCharacterEditId = 1134;
    static constexpr const char* kDefaultExtension = "KPC";
    static constexpr const char* kFileNotFoundMessage =
        "File not found.\nPlease verify the correct filename was given.";

    ReloadCharacterDialog();

    // Fields moved into the edits when the dialog initialises.
    std::string displayName;
    std::string sourceFile;

    int DoModal();

    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    // The window as it would be shown after its initialisation.
    platform::ui::Image render();

    // The browse filter: characters, then all files.
    static std::string fileFilter();

private:
    void OnInitDialog();
    void OnBrowse();
    void OnOK();
    void fieldsFromEdits();
    void editsFromFields();

    platform::ui::TemplateDialog m_dialog;
};
