/*
 * Asks which file a character is to be read from again. The caller sets displayName and sourceFile
 * before DoModal, initialisation copies them into the edits, and Browse and OK read the source
 * edit back. sourceFile is the result, but only after OK: browsing can change it even when the
 * dialog is then cancelled.
 */
#include "app/dialogs/character/ReloadCharacterDialog.h"

#include "app/controls/ProgramIcons.h"
#include "base/core/persist/FileProject.h"
#include "platform/ui/dialogs/Dialogs.h"

#include <filesystem>
#include <system_error>

namespace {

platform::ui::DialogTemplate reloadCharacterTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::kDialogIdCancel;
    using platform::ui::kDialogIdOk;
    using platform::ui::kDialogIdStatic;
    using R = ReloadCharacterDialog;
    // The buttons are aligned to the right: OK spans 121 to 171, Cancel 175 to 225, which leaves a
    // margin of 7 in the width of 232.
    return {R::kTemplateId,
            "Reload Character",
            232,
            66,
            {{DialogControlKind::Label, kDialogIdStatic, "Character:", {7, 9, 44, 8}},
             {DialogControlKind::Edit, R::kCharacterEditId, "", {55, 7, 170, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Source file:", {7, 27, 46, 8}},
             {DialogControlKind::Edit, R::kSourceFileEditId, "", {55, 25, 150, 12}},
             {DialogControlKind::Button, R::kBrowseButtonId, "...", {208, 25, 17, 12}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {121, 45, 50, 14}, true},
             {DialogControlKind::Button, kDialogIdCancel, "Cancel", {175, 45, 50, 14}}}};
}

// A folder gives false as well, and the error code turns a failed lookup into false instead of an
// exception.
bool namesExistingFile(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

ReloadCharacterDialog::ReloadCharacterDialog() : m_dialog(reloadCharacterTemplate())
{
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(kBrowseButtonId, [this] { OnBrowse(); });
    m_dialog.onClick(platform::ui::kDialogIdOk, [this] { OnOK(); });
}

std::string ReloadCharacterDialog::fileFilter()
{
    return std::string(FileTypes::kCharacterFilter) + "All Files (*.*)|*.*||";
}

int ReloadCharacterDialog::DoModal()
{
    return m_dialog.run();
}

void ReloadCharacterDialog::OnInitDialog()
{
    ProgramIcons().applyTo(m_dialog);
    // The name is shown, never edited.
    m_dialog.setEnabled(kCharacterEditId, false);
    editsFromFields();
}

// Only the source file is read back; the name edit is disabled, so displayName cannot have changed
// there.
void ReloadCharacterDialog::fieldsFromEdits()
{
    sourceFile = m_dialog.text(kSourceFileEditId);
}

void ReloadCharacterDialog::editsFromFields()
{
    m_dialog.setText(kCharacterEditId, displayName);
    m_dialog.setText(kSourceFileEditId, sourceFile);
}

void ReloadCharacterDialog::OnBrowse()
{
    // Takes over what was typed but not yet read, so that browsing starts from that path. An empty
    // path leaves the request's folder and file name empty.
    fieldsFromEdits();
    platform::ui::FileRequest request;
    request.filter = fileFilter();
    request.defaultExtension = kDefaultExtension;
    request.mustExist = true;
    request.hideReadOnly = true;
    const std::filesystem::path current(sourceFile);
    request.folder = current.parent_path();
    request.fileName = current.filename().string();
    const auto choice = platform::ui::fileDialog(request);
    // A name that names no file is ignored, whatever the dialog let through.
    if (!choice || !namesExistingFile(choice->file.string()))
        return;
    sourceFile = choice->file.string();
    editsFromFields();
}

// The dialog ends only for an existing file. Otherwise the message is shown and the dialog stays
// open with the typed text, ready to be corrected.
void ReloadCharacterDialog::OnOK()
{
    fieldsFromEdits();
    if (namesExistingFile(sourceFile)) {
        m_dialog.end(platform::ui::kDialogIdOk);
        return;
    }
    platform::ui::messageBox({m_dialog.title(), kFileNotFoundMessage, platform::ui::MessageIcon::Warning,
                              platform::ui::MessageButtons::Ok});
}

platform::ui::Image ReloadCharacterDialog::render()
{
    // Copies the fields into the edits again, so typed text that was not read back is replaced
    // before drawing.
    OnInitDialog();
    return m_dialog.render();
}
