/*
 * Shows a character's current and latest type and, on request, converts the live scene with a
 * CharacterUpgrader. The public text fields are filled before DoModal() or render(), and
 * OnInitDialog copies them into the edits. OnUpgrade leaves the conversion to upgradeScene and
 * changes the fields, the frame and the button after it has succeeded.
 */
#include "app/dialogs/character/UpgradeCharacterDialog.h"

#include "app/controls/ProgramIcons.h"
#include "app/dialogs/character/LiveSceneConversion.h"
#include "app/views/MainFrameInterface.h"
#include "base/core/persist/FileProject.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/WaitCursor.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/document/CharacterUpgrader.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <exception>
#include <string>

namespace {

platform::ui::DialogTemplate upgradeCharacterTemplate()
{
    using platform::ui::DialogControlKind;
    using platform::ui::kDialogIdCancel;
    using platform::ui::kDialogIdOk;
    using platform::ui::kDialogIdStatic;
    using U = UpgradeCharacterDialog;
    // Rectangles are {x, y, width, height}. The edits start at 61 and are 164 wide, so they end at
    // 225 and leave the 7 units of the left margin free in a width of 232.
    return {U::kTemplateId,
            "Upgrade Character",
            232,
            98,
            {{DialogControlKind::Label, kDialogIdStatic, "Character:", {7, 9, 50, 8}},
             {DialogControlKind::Edit, U::kCharacterEditId, "", {61, 7, 164, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Current type:", {7, 27, 54, 8}},
             {DialogControlKind::Edit, U::kCurrentTypeEditId, "", {61, 25, 164, 12}},
             {DialogControlKind::Label, kDialogIdStatic, "Latest type:", {7, 45, 50, 8}},
             {DialogControlKind::Edit, U::kLatestTypeEditId, "", {61, 43, 164, 12}},
             {DialogControlKind::Button, U::kUpgradeButtonId, "Upgrade...", {61, 61, 60, 14}},
             {DialogControlKind::Button, kDialogIdOk, "OK", {121, 79, 50, 14}, true},
             {DialogControlKind::Button, kDialogIdCancel, "Cancel", {175, 79, 50, 14}}}};
}

} // namespace

UpgradeCharacterDialog::UpgradeCharacterDialog(MainFrameInterface* frame)
    : m_dialog(upgradeCharacterTemplate()), m_frame(frame)
{
    // Both handlers capture this, so the object must stay where it was built while its dialog is
    // in use.
    m_dialog.onInit([this] { OnInitDialog(); });
    m_dialog.onClick(kUpgradeButtonId, [this] { OnUpgrade(); });
}

int UpgradeCharacterDialog::DoModal()
{
    return m_dialog.run();
}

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
    // Equal types leave nothing to upgrade, so the button starts disabled.
    m_dialog.setEnabled(kUpgradeButtonId, currentType != latestType);
}

void UpgradeCharacterDialog::OnUpgrade()
{
    OrvSEngine* engine = OrvSEngine::getInstance();
    // Without a loaded runtime there is no scene to upgrade.
    if (!engine || !engine->getRuntimeEngine() || !engine->getCurrentMode())
        return;
    try {
        upgradeScene(*engine);
    } catch (const std::exception& error) {
        // Returning here leaves the fields and the button as they were, so the upgrade can be
        // tried again.
        platform::ui::messageBox({m_dialog.title(), error.what(), platform::ui::MessageIcon::Error});
        return;
    }
    if (m_frame && m_frame->isCharacterDocument())
        m_frame->refreshCharacterEditState();
    // Making the two types equal keeps to the button rule of OnInitDialog, so initialising again
    // would also leave the button disabled.
    currentType = latestType;
    editsFromFields();
    m_dialog.setEnabled(kUpgradeButtonId, false);
    platform::ui::messageBox({m_dialog.title(), kUpgradedMessage, platform::ui::MessageIcon::Information});
}

void UpgradeCharacterDialog::upgradeScene(OrvSEngine& engine)
{
    engine.getCurrentMode()->stop();
    // Lives until this function returns or throws, so it is gone before OnUpgrade shows its
    // message box.
    platform::ui::WaitCursor wait;
    FileProject& project = FileProject::getInstance();
    CharacterUpgrader upgrader;
    upgrader.characterName = characterName;
    upgrader.characterFile =
        project.getImportPath(QXData::SceneData::kCharacterImportFileType, kDefaultCharacterImportName);

    convertLiveScene(engine, upgrader);
}

platform::ui::Image UpgradeCharacterDialog::render()
{
    // No modal loop runs here, so the initialisation is called by hand before the picture is
    // drawn.
    OnInitDialog();
    return m_dialog.render();
}
