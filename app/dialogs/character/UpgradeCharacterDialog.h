#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <string>

class MainFrameInterface;
class OrvSEngine;

// "Upgrade Character": one character's type beside the newest type of the
// default character. The upgrade is only offered while the two differ; it
// rewrites the character in the live scene from the project's default
// character file and reloads the scene, and the dialog stays open.
class UpgradeCharacterDialog {
public:
    static constexpr int kTemplateId = 791;
    static constexpr int kCharacterEditId = 1007;
    static constexpr int kCurrentTypeEditId = 1242;
    static constexpr int kLatestTypeEditId = 1243;
    static constexpr int kUpgradeButtonId = 1244;
    // The project's import that names the default character file (its type
    // is the scene document's character import type).
    static constexpr const char* kDefaultCharacterImportName = "defaultCharacter";
    static constexpr const char* kUpgradedMessage = "Character has been upgraded.";

    // The frame is asked to set the character-editing context up again after
    // an upgrade of a character document; it may be null.
    explicit UpgradeCharacterDialog(MainFrameInterface* frame = nullptr);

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
    void OnUpgrade();
    void upgradeScene(OrvSEngine& engine);
    void editsFromFields();

    platform::ui::TemplateDialog m_dialog;
    MainFrameInterface* m_frame = nullptr;
};
