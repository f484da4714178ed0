/*
 * Shows a character's display name, its current type and the latest type in a modal dialog. The
 * caller fills the public strings first: OnInitDialog copies them into the disabled edits, so a
 * string changed afterwards appears only at the next initialisation.
 */
#include "app/dialogs/UpgradeCharacterDialog.h"

#include "app/controls/ProgramIcons.h"

namespace {

platform::ui::DialogTemplate upgradeCharacterTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::kDialogIdCancel;
    using platform::ui::kDialogIdOk;
    using platform::ui::kDialogIdStatic;
    using U = UpgradeCharacterDialog;
    return {U::kTemplateId,
            "Upgrade Character",
            232,
            98,
            {{DialogControlKind::Label, kDialogIdStatic, "Character:", {7, 9, 50, 8}},
             {DialogControlKind::Edit, U::kCharacterEditId, "", {61, 7, 164, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Current type:", {7, 27, 50, 8}},
             {DialogControlKind::Edit, U::kCurrentTypeEditId, "", {61, 25, 164, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Latest type:", {7, 45, 50, 8}},
             {DialogControlKind::Edit, U::kLatestTypeEditId, "", {61, 43, 164, 12}},
             {DialogControlKind::Button, U::kUpgradeButtonId, "Upgrade...", {61, 61, 60, 14}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {121, 79, 50, 14}, true},
             {DialogControlKind::Button, kDialogIdCancel, "Cancel", {175, 79, 50, 14}}}};
}

} // namespace

UpgradeCharacterDialog::UpgradeCharacterDialog() : m_dialog(upgradeCharacterTemplate())
{
    m_dialog.onInit([this] { OnInitDialog(); });
}

int UpgradeCharacterDialog::DoModal()
{
    return m_dialog.run();
}

// The copy goes one way, from the strings to the edits; nothing here reads the edits back.
void UpgradeCharacterDialog::editsFromFields()
{
    m_dialog.setText(kCharacterEditId, displayName);
    m_dialog.setText(kCurrentTypeEditId, currentType);
    m_dialog.setText(kLatestTypeEditId, latestType);
}

void UpgradeCharacterDialog::OnInitDialog()
{
    ProgramIcons().applyTo(m_dialog);
    // The three texts are shown, never edited.
    for (const int edit : {kCharacterEditId, kCurrentTypeEditId, kLatestTypeEditId})
        m_dialog.setEnabled(edit, false);
    editsFromFields();
    // A plain string comparison: types that differ only in letter case count as different, while
    // two empty strings are equal and leave the button disabled.
    m_dialog.setEnabled(kUpgradeButtonId, currentType != latestType);
}

platform::ui::Image UpgradeCharacterDialog::render()
{
    // Initialises directly, so an image can be made without running DoModal.
    OnInitDialog();
    return m_dialog.render();
}
