/*
 * Lets the user pick one library character and imports it into the scene through the target when
 * OK is pressed. The base class builds the rows through fillList and calls updateEnabledStates
 * after a change; OnOK then resolves the selected row to a simulation and a reference and passes
 * what applies to importResolved. The target is held by reference, so it must outlive the dialog.
 */
#include "app/dialogs/character/AddCharacterDialog.h"

#include "app/dialogs/character/CharacterImportTarget.h"
#include "platform/ui/framework/WaitCursor.h"

AddCharacterDialog::AddCharacterDialog(Folders folders, MainFrameInterface* frame, CharacterImportTarget& target)
    : CharacterDialog(characterTemplate(kTemplateId, kTitle,
                                        {{platform::ui::DialogControlKind::CheckBox,
                                          kIncludeReferenceId,
                                          "Include reference character",
                                          {7, kExtrasTop, 150, 10}}},
                                        16),
                      std::move(folders), frame),
      m_target(target)
{
}

void AddCharacterDialog::OnInitDialog()
{
    CharacterDialog::OnInitDialog();
    m_dialog.setTitle(kTitle);
    m_dialog.setChecked(kIncludeReferenceId, false);
    updateEnabledStates();
}

void AddCharacterDialog::fillList()
{
    addSection(kStandardSection);
    addEntry(kStandardSimulation);
    addKindSection(kSimulationSection, EntryKind::Simulation);
    addKindSection(kPropSection, EntryKind::Prop);
    // Row 0 is the first header, so row 1 is the standard simulation and the dialog opens with a
    // valid choice.
    selectSecondRow();
}

void AddCharacterDialog::updateEnabledStates()
{
    CharacterDialog::updateEnabledStates();
    // The box matters only when the row has both files. A prop row has no simulation, so the box
    // is disabled and OnOK imports the reference whatever its state.
    m_dialog.setEnabled(kIncludeReferenceId, isSelectionValid() && !resolve(EntryKind::Simulation).empty() &&
                                                 !resolve(EntryKind::Reference).empty());
}

void AddCharacterDialog::OnOK()
{
    platform::ui::WaitCursor wait;
    const std::string simulation = resolve(EntryKind::Simulation);
    const std::string reference = resolve(EntryKind::Reference);
    if (!simulation.empty())
        importResolved(simulation);
    const bool withReference = !reference.empty() && (simulation.empty() || m_dialog.isChecked(kIncludeReferenceId));
    if (withReference)
        importResolved(reference);
    // Closes the dialog even if nothing was imported. After a successful import this is a repeated
    // call, which endWithOk tolerates.
    CharacterDialog::OnOK();
}

void AddCharacterDialog::importResolved(const std::string& resolved)
{
    const std::string path = pathOf(resolved);
    const int before = m_target.characterCount();
    m_target.importCharacterFile(path);
    // A failed import adds nothing; the scene's older characters keep their
    // own paths and names.
    if (m_target.characterCount() <= before)
        return;
    m_target.nameNewestCharacter(path, resolved == kStandardSimulation ? std::string() : resolved);
    CharacterDialog::OnOK();
}
