/*
 * Moves a character into and out of the World by handing its ownership back and forth between the
 * scene and the command. Whichever side holds it, m_character points to the same object, and
 * m_ownedCharacter tells which state the command is in.
 */
#include "events/commands/AddCharacterCommand.h"

#include "physics/joints/EngineEvents.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/PoseData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RendererLock.h"

namespace Commands {

AddCharacterCommand::AddCharacterCommand(World& world, QXData::CharacterData& character)
    : Command(Command::kUndoable), m_world(world), m_character(&character), m_name(character.getName())
{
    setRefreshTarget(EngineEvents::dispatcherOf(EngineEvents::kSceneContentsEvent));
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
AddCharacterCommand::~AddCharacterCommand() = default;

void AddCharacterCommand::execute()
{
    // A new command owns nothing, so its first execute leaves the character that is already
    // present alone.
    if (!m_ownedCharacter)
        return;
    // The renderer's thread draws the World's characters.
    const RendererLock drawing(m_world.getRenderer().renderer);
    QXData::SceneData& scene = m_world.getScene();
    scene.insertCharacter(m_name, std::move(m_ownedCharacter));
    m_world.addCharacter(m_character);
    if (m_pose)
        scene.getPose(m_name) = *m_pose;
    m_world.createRenderObjects(m_character);
}

void AddCharacterCommand::undo()
{
    if (m_ownedCharacter)
        return;
    const RendererLock drawing(m_world.getRenderer().renderer);
    QXData::SceneData& scene = m_world.getScene();
    // The pose is copied before the character is released. If the scene has none, m_pose becomes
    // null and a redo leaves the pose untouched.
    const auto pose = scene.getPoses().find(m_name);
    m_pose = pose != scene.getPoses().end() ? std::make_unique<QXData::PoseData>(*pose->second) : nullptr;
    m_character->releaseRenderObject();
    m_ownedCharacter = m_world.releaseCharacter(m_name);
}

} // namespace Commands
