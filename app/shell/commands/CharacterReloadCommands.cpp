/*
 * Edits, reloads or upgrades one character of the live scene. A command first asks liveEngine for
 * a usable engine and stops quietly without one, then finds its character, in a scene through
 * firstSelectedCharacter. Reload and upgrade drop the selection, fill a dialog from the character
 * and leave the work to a private helper; exceptions caught from the helper become a message box
 * in the public method. A reload replaces the scene, so names are carried across it as strings and
 * the character is looked up again afterwards.
 */
#include "app/shell/commands/CharacterReloadCommands.h"

#include "app/dialogs/character/ReloadCharacterDialog.h"
#include "app/dialogs/character/LiveSceneConversion.h"
#include "app/dialogs/character/UpgradeCharacterDialog.h"
#include "app/shell/common/ApplicationTitle.h"
#include "app/shell/commands/TypeNameExtractor.h"
#include "app/views/MainFrameInterface.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/FileUtils.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "platform/ui/framework/WaitCursor.h"
#include "runtime/OrvSEngine.h"
#include "runtime/RuntimeEngine.h"
#include "runtime/ToolEngineInterface.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/CharacterEditContext.h"
#include "scene/model/document/CharacterReloader.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"

#include <exception>
#include <vector>

namespace {

void showReloadMessage(const std::string& text, platform::ui::MessageIcon icon)
{
    platform::ui::messageBox({kApplicationTitle, text, icon, platform::ui::MessageButtons::Ok});
}

} // namespace

CharacterReloadCommands::CharacterReloadCommands(std::function<OrvSEngine*()> engine) : m_engine(std::move(engine))
{
}

OrvSEngine* CharacterReloadCommands::liveEngine()
{
    OrvSEngine* engine = m_engine ? m_engine() : nullptr;
    // Requiring the runtime engine and the current mode here lets the commands dereference both
    // without tests of their own. An empty getter counts as no engine.
    return engine && engine->getRuntimeEngine() && engine->getCurrentMode() ? engine : nullptr;
}

QXData::CharacterData* CharacterReloadCommands::firstSelectedCharacter(OrvSEngine& engine)
{
    ToolEngineInterface* tools = engine.getRuntimeEngine()->getToolEngine();
    if (!tools)
        return nullptr;
    const std::vector<QXData::CharacterData*> selected = tools->getSelectedCharacters();
    return selected.empty() ? nullptr : selected.front();
}

void CharacterReloadCommands::editCharacterInScene()
{
    OrvSEngine* engine = liveEngine();
    if (!engine)
        return;
    if (QXData::CharacterData* character = firstSelectedCharacter(*engine))
        engine->getCurrentMode()->editCharacter(character);
}

void CharacterReloadCommands::reloadCharacter()
{
    OrvSEngine* engine = liveEngine();
    if (!engine)
        return;
    QXData::CharacterData* character = firstSelectedCharacter(*engine);
    if (!character) {
        showReloadMessage(kReloadWithoutCharacter, platform::ui::MessageIcon::Warning);
        return;
    }
    // The selection goes before the dialog opens, so it is gone even when the dialog is cancelled.
    // The character pointer was taken beforehand because firstSelectedCharacter would find nothing
    // after this.
    engine->deselectAll();

    ReloadCharacterDialog dialog;
    dialog.displayName = character->getDisplayName();
    const std::string& storedPath = character->getPathName();
    // A file that has gone since the character was read offers no source.
    if (!storedPath.empty() && fileExists(storedPath))
        dialog.sourceFile = storedPath;
    if (dialog.DoModal() != platform::ui::kDialogIdOk)
        return;

    // The character itself goes with the scene it is rebuilt from.
    const std::string nodeName = character->getName();
    const std::string displayName = character->getDisplayName();
    // Holds a copy of the text, since the exception ends with its handler; the message box then
    // opens outside the try block.
    std::string failure;
    try {
        reloadFromFile(*engine, nodeName, displayName, dialog.sourceFile);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty())
        showReloadMessage(failure, platform::ui::MessageIcon::Error);
}

// Rebuilds the live scene with the named character read from sourceFile, then finds the new
// character by its node name and gives it back its display name. The strings must not refer into
// the old character, which is why reloadCharacter passes copies. An exception skips the remaining
// steps and reaches reloadCharacter.
void CharacterReloadCommands::reloadFromFile(OrvSEngine& engine, const std::string& nodeName,
                                             const std::string& displayName, const std::string& sourceFile)
{
    engine.getCurrentMode()->clearFrames();
    const platform::ui::WaitCursor wait;
    CharacterReloader reloader;
    reloader.characterName = nodeName;
    reloader.characterFile = sourceFile;
    convertLiveScene(engine, reloader);

    QXData::SceneData& reloaded = engine.getRuntimeEngine()->getWorld()->getScene();
    if (QXData::CharacterData* character = reloaded.findCharacter(nodeName)) {
        // Setting a display name the character has already would number it.
        if (character->getDisplayName() != displayName)
            character->setDisplayName(displayName);
        // The next reload offers this path as its source file, because reloadCharacter fills the
        // dialog from getPathName.
        character->setPathName(sourceFile);
        character->refreshJointPositions();
        engine.sceneModified();
    }
    showReloadMessage(kReloadedMessage, platform::ui::MessageIcon::Information);
}

void CharacterReloadCommands::upgradeCharacter(MainFrameInterface& frame)
{
    OrvSEngine* engine = liveEngine();
    if (!engine)
        return;
    // Stays null when a scene has no selected character and when the frame reports neither kind of
    // document; both cases end in the warning below.
    QXData::CharacterData* character = nullptr;
    if (frame.isSceneDocument())
        character = firstSelectedCharacter(*engine);
    else if (frame.isCharacterDocument())
        character = engine->getRuntimeEngine()->getWorld()->getScene().getEditContext().getCharacter(
            QXData::CharacterEditContext::kSimulationMember);

    if (!character) {
        showReloadMessage(kUpgradeWithoutCharacter, platform::ui::MessageIcon::Warning);
    } else {
        std::string failure;
        try {
            runUpgradeDialog(*engine, frame, *character);
        } catch (const QXException& error) {
            failure = error.what();
        }
        if (!failure.empty())
            showReloadMessage(failure, platform::ui::MessageIcon::Error);
    }
    engine->sceneModified();
}

// Gives the dialog the character's current type beside the latest one, which is read from the
// default character's import file. The exceptions it lets out are handled by upgradeCharacter.
void CharacterReloadCommands::runUpgradeDialog(OrvSEngine& engine, MainFrameInterface& frame,
                                               QXData::CharacterData& character)
{
    engine.deselectAll();
    UpgradeCharacterDialog dialog(&frame);
    dialog.characterName = character.getName();
    dialog.displayName = character.getDisplayName();
    dialog.currentType = character.getTypeName();
    // The latest type is the default character's.
    TypeNameExtractor latest;
    latest.load(FileProject::getInstance().getImportPath(QXData::SceneData::kCharacterImportFileType,
                                                         UpgradeCharacterDialog::kDefaultCharacterImportName));
    dialog.latestType = latest.typeName;
    // The result is not read: the caller marks the scene changed however the dialog was closed.
    dialog.DoModal();
}
