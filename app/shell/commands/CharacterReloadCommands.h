#pragma once

#include <functional>
#include <string>

class MainFrameInterface;
class OrvSEngine;
namespace QXData {
class CharacterData;
}

// The Character menu's commands on one character of the scene: editing it in
// place, reading it again from a character file while the rest of the scene
// stays, and bringing it up to the latest character type. They reach the
// engine that the getter gives at each call (none: they do nothing), its
// current mode, its selection and its live scene; the dialogs they open are
// answered through the dialog hooks. Suspending the views is the caller's.
class CharacterReloadCommands {
public:
    static constexpr const char* kReloadWithoutCharacter = "Please select the character to reload.";
    static constexpr const char* kUpgradeWithoutCharacter = "Please select the character to upgrade.";
    static constexpr const char* kReloadedMessage = "Character has been reloaded.";

    explicit CharacterReloadCommands(std::function<OrvSEngine*()> engine);

    // The first selected character is edited in place; nothing at all
    // without a selected character.
    void editCharacterInScene();
    // Asks for the file the first selected character is read from, then
    // rebuilds the scene with that character replaced; the others keep
    // their poses, the reloaded one its display name. Every failure is shown
    // in a message box; the project's scene entry and the temporary file
    // are put right on every path.
    void reloadCharacter();
    // The upgrade dialog for the first selected character of a scene, or the
    // edited character of a character document (the frame says which; none:
    // no document). The scene is marked changed whether or not there was a
    // character.
    void upgradeCharacter(MainFrameInterface& frame);

private:
    OrvSEngine* liveEngine();
    // The first character of the engine's primary selection, or null.
    QXData::CharacterData* firstSelectedCharacter(OrvSEngine& engine);
    void reloadFromFile(OrvSEngine& engine, const std::string& nodeName, const std::string& displayName,
                        const std::string& sourceFile);
    void runUpgradeDialog(OrvSEngine& engine, MainFrameInterface& frame, QXData::CharacterData& character);

    std::function<OrvSEngine*()> m_engine;
};
