/*
 * Lists the library's reference characters in a single section and starts on the row after its
 * header; the base dialog handles the choice and its results.
 */
#include "app/dialogs/character/OpenReferenceCharacterDialog.h"

OpenReferenceCharacterDialog::OpenReferenceCharacterDialog(Folders folders, MainFrameInterface* frame)
    : CharacterDialog(characterTemplate(kTemplateId, kTitle, {}, 0), std::move(folders), frame)
{
}

void OpenReferenceCharacterDialog::OnInitDialog()
{
    CharacterDialog::OnInitDialog();
    m_dialog.setTitle(kTitle);
    updateEnabledStates();
}

void OpenReferenceCharacterDialog::fillList()
{
    addKindSection(kReferenceSection, EntryKind::Reference);
    selectSecondRow();
}
