#pragma once

#include "app/dialogs/character/CharacterDialog.h"

// "Open Character": the library with both standard characters; the
// document opens what was chosen.
class OpenCharacterDialog : public CharacterDialog {
public:
    static constexpr int kTemplateId = 591;
    static constexpr const char* kTitle = "Open Character";

    OpenCharacterDialog(Folders folders, MainFrameInterface* frame);

protected:
    void fillList() override;
    void OnInitDialog() override;
};
