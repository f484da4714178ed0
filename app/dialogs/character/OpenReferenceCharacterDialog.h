#pragma once

#include "app/dialogs/character/CharacterDialog.h"

// "Open Reference Character": the characters that have a reference file,
// for the import and export options.
class OpenReferenceCharacterDialog : public CharacterDialog {
public:
    static constexpr int kTemplateId = 591;
    static constexpr const char* kTitle = "Open Reference Character";

    OpenReferenceCharacterDialog(Folders folders, MainFrameInterface* frame);

protected:
    void fillList() override;
    void OnInitDialog() override;
};
