#include "app/views/panels/rig/RigEditorAddRenameDialog.h"

#include "base/core/util/PathUtils.h"

#include <algorithm>

namespace {

using RigNameDialogKind = platform::ui::DialogControlKind;

} // namespace

platform::ui::DialogTemplate RigEditorAddRenameDialog::makeTemplate()
{
    platform::ui::DialogTemplate made{kTemplateId, "", 200, 76, {}};
    auto& c = made.controls;
    c.push_back({RigNameDialogKind::Label, kCharacterLabelId, "Character:", {7, 7, 50, 8}});
    c.push_back({RigNameDialogKind::Label, kCharacterNameId, "", {60, 7, 133, 8}});
    c.push_back({RigNameDialogKind::Label, kRigTypeLabelId, "Rig Type:", {7, 19, 50, 8}});
    c.push_back({RigNameDialogKind::Label, kRigTypeNameId, "", {60, 19, 133, 8}});
    c.push_back({RigNameDialogKind::Label, kGroupNameLabelId, "Group Name:", {7, 33, 50, 8}});
    c.push_back({RigNameDialogKind::Edit, kGroupNameEditId, "", {60, 31, 133, 12}});
    c.push_back({RigNameDialogKind::Button, platform::ui::kDialogIdOk, "OK", {89, 55, 50, 14}, true});
    c.push_back({RigNameDialogKind::Button, platform::ui::kDialogIdCancel, "Cancel", {143, 55, 50, 14}});
    return made;
}

bool RigEditorAddRenameDialog::isValidName(const std::string& name, const std::vector<std::string>& existing)
{
    if (name.empty() || name == kReservedGroupName)
        return false;
    return std::find(existing.begin(), existing.end(), name) == existing.end();
}

RigEditorAddRenameDialog::RigEditorAddRenameDialog() : m_dialog(makeTemplate())
{
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onEditChange(kGroupNameEditId, [this] { onNameChanged(); });
}

void RigEditorAddRenameDialog::setGroupName(std::string name, bool makeUnique)
{
    if (makeUnique)
        makeUniqueName(m_existing, name);
    m_groupName = std::move(name);
}

void RigEditorAddRenameDialog::OnInitDialog()
{
    m_dialog.setTitle(m_title);
    m_dialog.setText(kCharacterNameId, m_characterName);
    m_dialog.setText(kRigTypeNameId, m_rigTypeName);
    m_dialog.setText(kGroupNameEditId, m_groupName);
    // The first text counts as a change: a Rename offering the group's own
    // name starts with OK disabled.
    onNameChanged();
}

void RigEditorAddRenameDialog::onNameChanged()
{
    m_groupName = m_dialog.text(kGroupNameEditId);
    m_dialog.setEnabled(platform::ui::kDialogIdOk, isValidName(m_groupName, m_existing));
}

int RigEditorAddRenameDialog::DoModal()
{
    return m_dialog.run();
}

bool RigEditorAddRenameDialog::ask(Request& request)
{
    setCharacterDisplayName(request.characterDisplayName);
    setTitle(request.title);
    setRigTypeName(request.rigTypeName);
    setExistingNames(request.existingNames);
    // The editor has already made its proposal unique where it asks for it.
    setGroupName(request.groupName, false);
    setPosition(request.position);
    if (DoModal() != platform::ui::kDialogIdOk)
        return false;
    request.groupName = m_groupName;
    return true;
}
