/*
 * Asks for a rig group's name in a modal dialog whose template is built in code. A request is
 * copied into members first, because the init handler fills the controls from them once the dialog
 * runs. From then on each change of the edit is read back into the held name and checked against
 * the existing names, which decides whether OK is enabled. The request receives the name only when
 * the dialog ends with OK.
 */
#include "app/views/panels/rig/RigEditorAddRenameDialog.h"

#include "app/controls/ButtonStyle.h"
#include "app/controls/CColorButton.h"
#include "app/controls/DarkScheme.h"
#include "base/core/util/PathUtils.h"
#include "platform/ui/buttons/OwnerDrawButton.h"

#include <algorithm>

namespace {

using RigNameDialogKind = platform::ui::DialogControlKind;

// OK and Cancel, drawn in the scheme's button colours; a click is the
// dialog's own.
class RigNameDialogButton : public platform::ui::DialogWindowControl {
public:
    // Keeps references to the dialog and to the map of shown buttons, so both must outlive this
    // control.
    RigNameDialogButton(platform::ui::Widget& parent, int buttonId, const std::string& caption,
                        platform::ui::TemplateDialog& dialog, std::map<int, CColorButton*>& shown)
        : m_id(buttonId), m_shown(shown)
    {
        m_shown[buttonId] = &m_button;
        m_button.OnCreate(parent, caption, ButtonStyle::kOwnerDraw, buttonId);
        DarkScheme::applyButtonColours(m_button);
        m_button.onClicked([&dialog, buttonId] { dialog.click(buttonId); });
        // The window starts with the state the dialog holds for this id; later changes to OK reach
        // it through `onNameChanged`.
        m_button.window()->setEnabled(dialog.isEnabled(buttonId));
    }
    ~RigNameDialogButton() override
    {
        // A newer window may have put its own button under the same id. The entry is erased only
        // while it still points to this one, so the newer button stays findable.
        const auto found = m_shown.find(m_id);
        if (found != m_shown.end() && found->second == &m_button)
            m_shown.erase(found);
    }
    platform::ui::Widget& widget() override { return *m_button.window(); }

private:
    int m_id;
    std::map<int, CColorButton*>& m_shown;
    CColorButton m_button;
};

} // namespace

platform::ui::DialogTemplate RigEditorAddRenameDialog::makeTemplate()
{
    // Rectangles are left, top, width and height, with a margin of 7: the name fields end at 62 +
    // 131 = 193 of 200, the buttons at 55 + 14 = 69 of 76.
    platform::ui::DialogTemplate made{kTemplateId, "", 200, 76, {}};
    auto& c = made.controls;
    c.push_back({RigNameDialogKind::Label, kCharacterLabelId, "Character:", {7, 7, 54, 8}});
    c.push_back({RigNameDialogKind::Label, kCharacterNameId, "", {62, 7, 131, 8}});
    c.push_back({RigNameDialogKind::Label, kRigTypeLabelId, "Rig Type:", {7, 19, 54, 8}});
    c.push_back({RigNameDialogKind::Label, kRigTypeNameId, "", {62, 19, 131, 8}});
    c.push_back({RigNameDialogKind::Label, kGroupNameLabelId, "Group Name:", {7, 33, 54, 8}});
    c.push_back({RigNameDialogKind::Edit, kGroupNameEditId, "", {62, 31, 131, 12}});
    // Both `Window` entries get their windows from the makers the constructor registers under the
    // same ids.
    c.push_back({RigNameDialogKind::Window, platform::ui::kDialogIdOk, kOkCaption, {89, 55, 50, 14}, true});
    c.push_back({RigNameDialogKind::Window, platform::ui::kDialogIdCancel, kCancelCaption, {143, 55, 50, 14}});
    return made;
}

bool RigEditorAddRenameDialog::isValidName(const std::string& name, const std::vector<std::string>& existing)
{
    // The reserved name is refused even when `existing` doesn't list it.
    if (name.empty() || name == kReservedGroupName)
        return false;
    return std::find(existing.begin(), existing.end(), name) == existing.end();
}

RigEditorAddRenameDialog::RigEditorAddRenameDialog() : m_dialog(makeTemplate())
{
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onEditChange(kGroupNameEditId, [this] { onNameChanged(); });
    // The buttons are the dialog's own drawing, so Enter is answered here:
    // OK while it is enabled.
    m_dialog.onKey(platform::ui::DialogKey::Enter, [this] { m_dialog.click(platform::ui::kDialogIdOk); });
    // Colours belong to the windows, not to the dialog's state, so they are applied each time a
    // window is made.
    m_dialog.onWindowMade([this] { applyColours(); });
    m_dialog.onCreateWindow(platform::ui::kDialogIdOk, [this](platform::ui::Widget& parent) {
        return std::make_unique<RigNameDialogButton>(parent, platform::ui::kDialogIdOk, kOkCaption, m_dialog,
                                                     m_shownButtons);
    });
    m_dialog.onCreateWindow(platform::ui::kDialogIdCancel, [this](platform::ui::Widget& parent) {
        return std::make_unique<RigNameDialogButton>(parent, platform::ui::kDialogIdCancel, kCancelCaption,
                                                     m_dialog, m_shownButtons);
    });
}

void RigEditorAddRenameDialog::setGroupName(std::string name, bool makeUnique)
{
    // Compares with the names held now, so `setExistingNames` has to come first when a unique name
    // is wanted.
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
    // The edit has the focus with its whole text selected; the dialog keeps
    // its size with its top-left corner at the point asked for.
    m_dialog.setInitialFocus(kGroupNameEditId);
    m_dialog.setScreenPosition({m_position.x, m_position.y});
}

CColorButton* RigEditorAddRenameDialog::shownButton(int buttonId)
{
    // The map entry counts only if its window is the one the dialog currently shows for this id;
    // otherwise the result is null.
    platform::ui::Widget* shown = m_dialog.shownControl(buttonId);
    const auto found = m_shownButtons.find(buttonId);
    return found != m_shownButtons.end() && shown && found->second->window() == shown ? found->second : nullptr;
}

void RigEditorAddRenameDialog::applyColours()
{
    if (platform::ui::Widget* window = m_dialog.window())
        DarkScheme::applyControlColours(*window, DarkScheme::ChildKind::Dialog);
    // OK and Cancel are left out because they take their colours when they are constructed.
    for (int label : {kCharacterLabelId, kRigTypeLabelId, kGroupNameLabelId, kCharacterNameId, kRigTypeNameId})
        if (platform::ui::Widget* shown = m_dialog.shownControl(label))
            DarkScheme::applyControlColours(*shown, DarkScheme::ChildKind::Label);
    if (platform::ui::Widget* edit = m_dialog.shownControl(kGroupNameEditId))
        DarkScheme::applyControlColours(*edit, DarkScheme::ChildKind::Edit);
}

void RigEditorAddRenameDialog::onNameChanged()
{
    m_groupName = m_dialog.text(kGroupNameEditId);
    // With "Arm" in the existing names, typing "Arm" disables OK and going on to "Arm2" enables it
    // again.
    const bool valid = isValidName(m_groupName, m_existing);
    m_dialog.setEnabled(platform::ui::kDialogIdOk, valid);
    // The dialog keeps the windows its owner made as they are.
    if (platform::ui::Widget* ok = m_dialog.shownControl(platform::ui::kDialogIdOk))
        ok->setEnabled(valid);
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
    // After any other result `request.groupName` keeps the proposal, although `m_groupName` may
    // already hold typed text.
    if (DoModal() != platform::ui::kDialogIdOk)
        return false;
    request.groupName = m_groupName;
    return true;
}
