/*
 * Chooses the name a character is saved under. m_typedName is the one source of the results: a
 * list selection and typing both write it, and each brings the other control into line.
 * m_trackEdits keeps a text set by the program from being handled as typing. preset fills the same
 * results without showing the dialog.
 */
#include "app/dialogs/character/SaveCharacterDialog.h"

#include <algorithm>
#include <cctype>

SaveCharacterDialog::SaveCharacterDialog(Folders folders, MainFrameInterface* frame)
    : CharacterDialog(
          characterTemplate(
              kTemplateId, kTitle,
              {{platform::ui::DialogControlKind::Label, kNameLabelId, "Character name:", {7, kExtrasTop + 2, 72, 10}},
               {platform::ui::DialogControlKind::Edit, kNameEditId, "", {82, kExtrasTop, 141, 13}},
               {platform::ui::DialogControlKind::Label,
                kReplaceLabelId,
                "Replace existing character:",
                {7, kExtrasTop + 18, 150, 10}}},
              30),
          std::move(folders), frame)
{
}

// A reserved name is refused and leaves the earlier results alone. Otherwise the results are set,
// and true means that a simulation or reference file of that name already exists, so saving would
// replace it.
bool SaveCharacterDialog::preset(const std::string& name)
{
    if (isReservedName(name))
        return false;
    m_typedName = name;
    setResultsFromTypedName();
    return customHolds(name) || customHolds(name + kReferenceSuffix);
}

// "Box" gives Box.kpc and Box_ref.kpc in the folder for saving, whether or not either file exists.
void SaveCharacterDialog::setResultsFromTypedName()
{
    const std::string folder = customFolderForSaving();
    m_chosenName = m_typedName;
    m_simulationName = m_typedName;
    m_simulationPath = joinPath(folder, m_typedName + kExtension);
    m_referenceName = m_typedName + kReferenceSuffix;
    m_referencePath = joinPath(folder, m_referenceName + kExtension);
}

void SaveCharacterDialog::OnInitDialog()
{
    CharacterDialog::OnInitDialog();
    m_dialog.setTitle(kTitle);
    setEditQuietly(kNameEditId, m_typedName);
    updateEnabledStates();
}

void SaveCharacterDialog::fillList()
{
    addKindSection(kSimulationSection, EntryKind::Simulation);
    addKindSection(kPropSection, EntryKind::Prop);
}

void SaveCharacterDialog::setEditQuietly(int controlId, const std::string& text)
{
    // The earlier value is put back rather than true, so a nested call does not switch tracking on
    // too soon.
    const bool tracked = m_trackEdits;
    m_trackEdits = false;
    m_dialog.setText(controlId, text);
    m_trackEdits = tracked;
}

void SaveCharacterDialog::onListSelectionChanged()
{
    m_typedName = selectedName();
    // Set quietly, as the edit handler would otherwise search the list for the name just taken
    // from it.
    setEditQuietly(kNameEditId, m_typedName);
    updateEnabledStates();
}

void SaveCharacterDialog::onEditChanged(int controlId)
{
    if (controlId != kNameEditId) {
        CharacterDialog::onEditChanged(controlId);
        return;
    }
    if (!m_trackEdits)
        return;
    const std::string typed = m_dialog.text(kNameEditId);
    m_typedName.clear();
    const std::string forbidden = kForbiddenCharacters;
    // Forbidden characters are dropped as they are typed or pasted; the edit is rewritten only if
    // that removed something.
    std::copy_if(typed.begin(), typed.end(), std::back_inserter(m_typedName),
                 [&forbidden](char c) { return forbidden.find(c) == std::string::npos; });
    if (m_typedName != typed)
        setEditQuietly(kNameEditId, m_typedName);
    const auto& rows = m_dialog.items(kListId);
    auto lower = [](std::string text) {
        // The unsigned char matters: std::tolower is undefined for negative values other than EOF,
        // which a plain char can hold.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    // Rows are compared with one leading space and without regard to case, so typing "Box" finds
    // the row " BOX". The first match wins.
    const std::string wanted = lower(" " + m_typedName);
    int match = -1;
    for (std::size_t row = 0; row < rows.size() && match < 0; ++row)
        if (lower(rows[row]) == wanted)
            match = static_cast<int>(row);
    // No match clears the selection. The selection handling is skipped, or the row's spelling
    // would replace what the user typed.
    selectRow(match);
    updateEnabledStates();
}

void SaveCharacterDialog::updateEnabledStates()
{
    CharacterDialog::updateEnabledStates();
    // Replaces the base's decision on OK, because a new name needs no selected row.
    m_dialog.setEnabled(platform::ui::kDialogIdOk, !m_typedName.empty() && !isReservedName(m_typedName));
}

void SaveCharacterDialog::OnOK()
{
    setResultsFromSelection();
    // Goes second so that the typed name wins over the selected row.
    setResultsFromTypedName();
    endWithOk();
}
