/*
 * Builds a new character's results from a library row, from a separate reference file, or from
 * both. Two check boxes say which sources count, and updateEnabledStates turns them, the selected
 * row and the reference path into the enabled controls and the state of OK. It has to run after
 * each change to one of these, so the click, edit and browse handlers end in it. On OK the base
 * fills the results from the row, and this class then adjusts them.
 */
#include "app/dialogs/character/NewCharacterDialog.h"

#include "platform/ui/dialogs/Dialogs.h"

#include <filesystem>
#include <optional>

// The extras are placed from kExtrasTop down. The lowest row starts at 28 and is 13 high, so it
// ends at 41, within the 46 units asked for.
NewCharacterDialog::NewCharacterDialog(Folders folders, MainFrameInterface* frame)
    : CharacterDialog(
          characterTemplate(
              kTemplateId, kTitle,
              {{platform::ui::DialogControlKind::CheckBox,
                kCreateCharacterId,
                "Create Character Using:",
                {7, kExtrasTop, 200, 10}},
               {platform::ui::DialogControlKind::CheckBox,
                kCreateReferenceId,
                "Create Reference Character Using:",
                {7, kExtrasTop + 14, 200, 10}},
               {platform::ui::DialogControlKind::Edit, kReferenceFileEditId, "", {7, kExtrasTop + 28, 171, 13}},
               {platform::ui::DialogControlKind::Button,
                kBrowseReferenceId,
                "Browse...",
                {183, kExtrasTop + 28, 40, 13}}},
              46),
          std::move(folders), frame)
{
    m_dialog.onClick(kBrowseReferenceId, [this] { onBrowseReference(); });
    m_dialog.onClick(kCreateCharacterId, [this] { updateEnabledStates(); });
    m_dialog.onClick(kCreateReferenceId, [this] { updateEnabledStates(); });
}

void NewCharacterDialog::OnInitDialog()
{
    CharacterDialog::OnInitDialog();
    m_dialog.setTitle(kTitle);
    // Both boxes are set before updateEnabledStates reads them: the dialog starts with a library
    // character and no reference file.
    m_dialog.setChecked(kCreateCharacterId, true);
    m_dialog.setChecked(kCreateReferenceId, false);
    updateEnabledStates();
}

void NewCharacterDialog::fillList()
{
    addSection(kStandardSection);
    addEntry(kStandardSimulation);
    addEntry(kStandardProp);
    addKindSection(kSimulationSection, EntryKind::Simulation);
    addKindSection(kPropSection, EntryKind::Prop);
}

// True for a name such as "Box" when the custom folders hold Box_ref.kpc but no Box.kpc, which
// makes it a prop. An empty name, as with no selection, gives false.
bool NewCharacterDialog::isReferenceOnly(const std::string& name) const
{
    return !name.empty() && customHolds(name + kReferenceSuffix) && !customHolds(name);
}

bool NewCharacterDialog::referenceFileExists() const
{
    // With the error code a path that cannot be examined counts as missing instead of throwing
    // while the user is still typing.
    std::error_code error;
    return !m_referenceFilePath.empty() && std::filesystem::is_regular_file(m_referenceFilePath, error);
}

// The order matters: the selection is settled before its name is read, and the reference box is
// enabled or disabled before useReference is worked out, since a ticked but disabled box does not
// count there.
void NewCharacterDialog::updateEnabledStates()
{
    const bool useCharacter = m_dialog.isChecked(kCreateCharacterId);
    for (const int id : {kListId, kFolderEditId, kBrowseFolderId})
        m_dialog.setEnabled(id, useCharacter);
    // selectRow skips the selection-change handling. Coming back to the character box selects row
    // 1, because fillList puts a section header ahead of its first entry.
    if (!useCharacter)
        selectRow(-1);
    else if (m_dialog.selection(kListId) < 0 && rowCount() >= 2)
        selectRow(1);
    const std::string name = selectedName();
    // A prop already consists of a reference, so no other reference file is offered for it.
    m_dialog.setEnabled(kCreateReferenceId, name != kStandardProp && !isReferenceOnly(name));
    const bool useReference = m_dialog.isEnabled(kCreateReferenceId) && m_dialog.isChecked(kCreateReferenceId);
    m_dialog.setEnabled(kReferenceFileEditId, useReference);
    m_dialog.setEnabled(kBrowseReferenceId, useReference);
    // Every source in use must be valid. With the character box off and an existing reference file
    // in use OK is enabled; with neither source in use it stays disabled.
    bool ok = false;
    if (!useCharacter)
        ok = useReference && referenceFileExists();
    else if (useReference)
        ok = isSelectionValid() && referenceFileExists();
    else
        ok = isSelectionValid();
    m_dialog.setEnabled(platform::ui::kDialogIdOk, ok);
}

void NewCharacterDialog::onEditChanged(int controlId)
{
    if (controlId != kReferenceFileEditId) {
        CharacterDialog::onEditChanged(controlId);
        return;
    }
    m_referenceFilePath = m_dialog.text(kReferenceFileEditId);
    updateEnabledStates();
}

void NewCharacterDialog::onBrowseReference()
{
    platform::ui::FileRequest request;
    request.filter = kReferenceFilter;
    request.filterIndex = m_filterIndex;
    request.title = kReferenceBrowseTitle;
    request.mustExist = true;
    request.hideReadOnly = true;
    // Browsing starts at the current file, if there is one.
    if (!m_referenceFilePath.empty()) {
        const std::filesystem::path current(m_referenceFilePath);
        request.folder = current.parent_path();
        request.fileName = current.filename().string();
    }
    const std::optional<platform::ui::FileChoice> choice = platform::ui::fileDialog(request);
    if (!choice)
        return;
    // Kept so that the next browse opens with the same filter. A cancelled browse returns above
    // and changes neither filter nor path.
    m_filterIndex = choice->filterIndex;
    m_referenceFilePath = choice->file.string();
    m_dialog.setText(kReferenceFileEditId, withUpperFirstLetter(m_referenceFilePath));
    updateEnabledStates();
}

void NewCharacterDialog::OnOK()
{
    // Goes first, because the branches below replace part of what it sets.
    setResultsFromSelection();
    const bool useCharacter = m_dialog.isChecked(kCreateCharacterId);
    // A prop has no simulation file, so only the reference results from the selection are kept.
    if (useCharacter && isReferenceOnly(selectedName())) {
        m_simulationName.clear();
        m_simulationPath.clear();
    } else if (m_dialog.isChecked(kCreateReferenceId)) {
        m_referenceName = std::filesystem::path(m_referenceFilePath).filename().string();
        m_referencePath = m_referenceFilePath;
    }
    endWithOk();
}
