#pragma once

#include "app/dialogs/character/CharacterDialog.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class TemplateDialog;
}

// The reference character of the options dialogs' motion transfer: its file
// and the name the dialogs show.
struct ReferenceCharacter {
    std::string path;
    std::string name;
};

// The reference stored beside a character's file, found whatever the case
// of its name; empty when there is none.
ReferenceCharacter referenceBeside(const std::string& characterFile);

// The reference a person picks from the character library (the project's
// folders unless a library is given); nothing when the chooser is cancelled.
std::optional<ReferenceCharacter> chooseReferenceCharacter(const std::optional<CharacterDialog::Folders>& library);

// Fills a list and selects the entry called `wanted`, else the first.
void selectItemNamed(platform::ui::TemplateDialog& dialog, int listId, const std::vector<std::string>& names,
                     const std::string& wanted);
