#pragma once

#include "app/dialogs/character/CharacterDialog.h"

class CharacterImportTarget;

// "Add Character": imports the chosen character (and, when asked, its
// reference) into the scene by itself.
class AddCharacterDialog : public CharacterDialog {
public:
    static constexpr int kTemplateId = 1241;
    static constexpr const char* kTitle = "Add Character";
    static constexpr int kIncludeReferenceId = 1268;

    AddCharacterDialog(Folders folders, MainFrameInterface* frame, CharacterImportTarget& target);

protected:
    void fillList() override;
    void updateEnabledStates() override;
    void OnInitDialog() override;
    void OnOK() override;

private:
    void importResolved(const std::string& resolved);

    CharacterImportTarget& m_target;
};
