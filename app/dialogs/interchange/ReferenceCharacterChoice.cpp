/*
 * Finds, asks for and lists reference characters for the options dialogs, handing back a file path
 * together with the name to show.
 */
#include "app/dialogs/interchange/ReferenceCharacterChoice.h"

#include "app/dialogs/character/OpenReferenceCharacterDialog.h"
#include "base/core/persist/FileProject.h"
#include "fileio/IOVocabulary.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <algorithm>
#include <filesystem>

ReferenceCharacter referenceBeside(const std::string& characterFile)
{
    if (characterFile.empty())
        return {};
    const std::string found = IOVocabulary::findReferenceCharacterFile(characterFile);
    if (found.empty())
        return {};
    // The name is the stem of the character's own file, not the reference's: "walker.kpc" gives
    // "walker" even when the file found is "walker_ref.KPC".
    return {found, std::filesystem::path(characterFile).stem().string()};
}

std::optional<ReferenceCharacter> chooseReferenceCharacter(const std::optional<CharacterDialog::Folders>& library)
{
    // A given library is used as it stands; the project's folders stand in only when the optional
    // holds nothing.
    const CharacterDialog::Folders folders =
        library ? *library : CharacterDialog::libraryFolders(FileProject::getInstance(), nullptr);
    OpenReferenceCharacterDialog chooser(folders, nullptr);
    if (chooser.DoModal() != platform::ui::kDialogIdOk)
        return std::nullopt;
    return ReferenceCharacter{chooser.getReferencePath(), chooser.getSimulationName()};
}

void selectItemNamed(platform::ui::TemplateDialog& dialog, int listId, const std::vector<std::string>& names,
                     const std::string& wanted)
{
    dialog.setItems(listId, names);
    const auto found = std::find(names.begin(), names.end(), wanted);
    // A missing name selects index 0, and that index is also set when the list is empty.
    dialog.setSelection(listId, found != names.end() ? static_cast<int>(found - names.begin()) : 0);
}
