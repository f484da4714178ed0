#pragma once

#include "app/dialogs/character/CharacterDialog.h"

// "Save Character": the name of the file of the character being edited,
// typed or picked from the library.
class SaveCharacterDialog : public CharacterDialog {
public:
    static constexpr int kTemplateId = 592;
    static constexpr const char* kTitle = "Save Character";
    static constexpr int kNameLabelId = 1007;
    static constexpr int kReplaceLabelId = 1225;
    static constexpr int kNameEditId = 1226;
    // Never part of a file name.
    static constexpr const char* kForbiddenCharacters = "\\/:*?\"<>|";

    SaveCharacterDialog(Folders folders, MainFrameInterface* frame);

    // Before the dialog is shown: false for a reserved name; otherwise the
    // results follow the name, and true when its files exist already.
    bool preset(const std::string& name);
    const std::string& getTypedName() const { return m_typedName; }

protected:
    void fillList() override;
    void updateEnabledStates() override;
    void OnInitDialog() override;
    void OnOK() override;
    void onListSelectionChanged() override;
    void onEditChanged(int controlId) override;
    void setEditQuietly(int controlId, const std::string& text) override;

private:
    void setResultsFromTypedName();

    std::string m_typedName;
    bool m_trackEdits = true;
};
