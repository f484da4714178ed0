#pragma once

#include "base/core/commands/Command.h"

#include <memory>
#include <string>

class World;

namespace QXData {
class CharacterData;
class PoseData;
} // namespace QXData

namespace Commands {

// Records a character that has just joined the World (an import brings it),
// so that the addition is undone and redone with the rest of its step. The
// command owns the character while it is out of the scene: after an undo.
class AddCharacterCommand : public Command {
public:
    AddCharacterCommand(World& world, QXData::CharacterData& character);
    ~AddCharacterCommand() override;

    // Puts the character taken out by undo back into the World with its
    // pose and render objects; nothing while it is in the World already.
    void execute() override;
    // Takes the character, with its pose and render objects, out of the
    // World and keeps it.
    void undo() override;
    std::string getDescription() const override { return "Add " + m_name; }

    bool ownsCharacter() const { return m_ownedCharacter != nullptr; }

private:
    World& m_world;
    QXData::CharacterData* m_character;
    std::string m_name;
    std::unique_ptr<QXData::CharacterData> m_ownedCharacter;
    std::unique_ptr<QXData::PoseData> m_pose;
};

} // namespace Commands
