#pragma once

#include "app/views/panels/rig/RigGroupNameQuestion.h"
#include "platform/ui/dialogs/TemplateDialog.h"

#include <map>
#include <string>
#include <vector>

class CColorButton;

// The small modal dialog in which a rig group is named for Add, Copy and
// Rename. OK stays disabled until the name is one the rig type can take.
class RigEditorAddRenameDialog : public RigGroupNameQuestion {
public:
    static constexpr int kTemplateId = 1240;
    static constexpr int kGroupNameEditId = 1264;
    static constexpr int kCharacterLabelId = 1265;
    static constexpr int kRigTypeLabelId = 1266;
    static constexpr int kGroupNameLabelId = 1267;
    static constexpr int kCharacterNameId = 33205;
    static constexpr int kRigTypeNameId = 33206;
    static constexpr const char* kOkCaption = "OK";
    static constexpr const char* kCancelCaption = "Cancel";
    // Every rig type has this group; no other may take its name.
    static constexpr const char* kReservedGroupName = "Standard Motion Transfer";

    static platform::ui::DialogTemplate makeTemplate();
    // Not empty, not the reserved name and none of `existing` (compared
    // exactly, case and all).
    static bool isValidName(const std::string& name, const std::vector<std::string>& existing);

    RigEditorAddRenameDialog();
    virtual ~RigEditorAddRenameDialog() = default;

    void setCharacterDisplayName(std::string name) { m_characterName = std::move(name); }
    void setTitle(std::string title) { m_title = std::move(title); }
    void setRigTypeName(std::string name) { m_rigTypeName = std::move(name); }
    // The rig type's group names for the character.
    void setExistingNames(std::vector<std::string> names) { m_existing = std::move(names); }
    // With `makeUnique` a taken name gets the first free two-digit counter.
    void setGroupName(std::string name, bool makeUnique);
    const std::string& getGroupName() const { return m_groupName; }
    void setPosition(ScreenPoint position) { m_position = position; }
    ScreenPoint getPosition() const { return m_position; }

    // Runs the dialog; kDialogIdOk or kDialogIdCancel.
    int DoModal();
    platform::ui::TemplateDialog& dialog() { return m_dialog; }
    // OK or Cancel as the shown window draws it; null while none shows it.
    CColorButton* shownButton(int buttonId);

    // The rig editor's question answered with this dialog.
    bool ask(Request& request) override;

private:
    // Before the dialog: its windows' buttons leave this as they go.
    std::map<int, CColorButton*> m_shownButtons;

    void OnInitDialog();
    void onNameChanged();
    // The scheme's colours on the window that shows the dialog.
    void applyColours();

    platform::ui::TemplateDialog m_dialog;
    std::string m_characterName;
    std::string m_title;
    std::string m_rigTypeName;
    std::string m_groupName;
    std::vector<std::string> m_existing;
    ScreenPoint m_position;
};
