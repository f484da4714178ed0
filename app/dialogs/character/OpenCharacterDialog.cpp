/*
 * Lists the standard characters ahead of the simulation and prop characters and starts on the
 * second row, since the first is a section header; the base dialog handles the choice and its
 * results.
 */
#include "app/dialogs/character/OpenCharacterDialog.h"

OpenCharacterDialog::OpenCharacterDialog(Folders folders, MainFrameInterface* frame)
    : CharacterDialog(characterTemplate(kTemplateId, kTitle, {}, 0), std::move(folders), frame)
{
}

void OpenCharacterDialog::OnInitDialog()
{
    CharacterDialog::OnInitDialog();
    m_dialog.setTitle(kTitle);
    updateEnabledStates();
}

void OpenCharacterDialog::fillList()
{
    addSection(kStandardSection);
    addEntry(kStandardSimulation);
    addEntry(kStandardProp);
    addKindSection(kSimulationSection, EntryKind::Simulation);
    addKindSection(kPropSection, EntryKind::Prop);
    selectSecondRow();
}
