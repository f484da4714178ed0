#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/TemplateDialog.h"

#include <string>

// "Upgrade Character": one character's type beside the newest type of the
// default character. The upgrade is only offered while the two differ.
class UpgradeCharacterDialog {
public:
    static constexpr int kTemplateId = 791;
    static constexpr int kCharacterEditId = 1007;
    static constexpr int kCurrentTypeEditId = 1242;
    static constexpr int kLatestTypeEditId = 1243;
    static constexpr int kUpgradeButtonId = 1244;

    UpgradeCharacterDialog();

    // Fields moved into the edits when the dialog initialises. The name is
    // not shown; it names the character to upgrade.
    std::string characterName;
    std::string displayName;
    std::string currentType;
    std::string latestType;

    int DoModal();

    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    // The window as it would be shown after its initialisation.
    platform::ui::Image render();

private:
    void OnInitDialog();
    void editsFromFields();

    platform::ui::TemplateDialog m_dialog;
};
