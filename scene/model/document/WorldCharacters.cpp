#include "scene/model/document/World.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/util/StringUtils.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/services/PhysicsAdapter.h"
#include "scene/model/document/SceneData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <algorithm>

// The World's characters: each listed with a slot number (its place for
// colours and the physics), hung below the World and named in its symbols.

namespace {

constexpr const char* kCharacterKind = "character";

// The order of the slot table: by the character's address.
bool slotBefore(const World::CharacterSlot& entry, const QXData::CharacterData* character)
{
    return std::less<const QXData::CharacterData*>()(entry.first, character);
}

} // namespace

// --- Finding characters and slots --------------------------------------------

QXData::CharacterData* World::findCharacter(const std::string& name)
{
    return m_scene->findCharacter(name);
}

QXData::CharacterData& World::getCharacter(const std::string& name) const
{
    return m_scene->getCharacter(name);
}

QXData::CharacterData* World::findCharacterByDisplayName(const std::string& name) const
{
    return m_scene->findCharacterByDisplayName(name);
}

std::vector<World::CharacterSlot>::const_iterator World::findSlotEntry(const QXData::CharacterData* character) const
{
    auto it = std::lower_bound(m_characterSlots.begin(), m_characterSlots.end(), character, slotBefore);
    return it != m_characterSlots.end() && it->first == character ? it : m_characterSlots.end();
}

std::int32_t World::findCharacterSlot(const QXData::CharacterData* character) const
{
    auto it = findSlotEntry(character);
    return it == m_characterSlots.end() ? -1 : it->second;
}

std::int32_t World::lookupOrThrow(const QXData::CharacterData* character) const
{
    auto it = findSlotEntry(character);
    if (it == m_characterSlots.end())
        throw NotFoundException(kSlotKind, pointerToHexString(character));
    return it->second;
}

QXData::CharacterData* World::getCharacterForSlot(std::int32_t slot) const
{
    auto it = std::find_if(m_characterSlots.begin(), m_characterSlots.end(),
                           [slot](const CharacterSlot& entry) { return entry.second == slot; });
    return it == m_characterSlots.end() ? nullptr : it->first;
}

QXData::CharacterData* World::getEnvironmentCharacter()
{
    QXData::CharacterData* environment = &m_scene->getBackground();
    return std::find(m_characters.begin(), m_characters.end(), environment) != m_characters.end() ? environment
                                                                                                   : nullptr;
}

// --- Adding and removing -----------------------------------------------------

void World::addCharacter(QXData::CharacterData* character)
{
    // Refused before it is listed or hung under the World.
    if (findSlotEntry(character) != m_characterSlots.end())
        throw DuplicateNameException(kSlotKind, pointerToHexString(character));
    std::int32_t slot = 0;
    for (const CharacterSlot& entry : m_characterSlots)
        slot = std::max(slot, entry.second + 1);
    m_characters.push_back(character);
    addChild(character, false);
    m_characterSlots.insert(std::lower_bound(m_characterSlots.begin(), m_characterSlots.end(), character, slotBefore),
                            CharacterSlot(character, slot));
    setSymbolSource(character->getName(), character);
    character->setWorld(this);
    // Stepping up from the transforms-updated state and storing the poses
    // need a pose for every character; set-up gives the characters it
    // lists one, and a character added later gets the same.
    const std::string& name = character->getName();
    if (!m_scene->getPoses().count(name)) {
        auto pose = std::make_unique<QXData::PoseData>();
        pose->characterName = name;
        m_scene->addPose(name, std::move(pose));
    }
    // A run already prepared records the newcomer too (an undone removal
    // brings a character back).
    if (m_simulationState >= PREPARED)
        bindToRecording(*character);
    m_characterDispatcher->notifyElementAdded(character, false);
    m_characterDispatcher->dispatch(0);
}

void World::bindToRecording(QXData::CharacterData& character)
{
    FrameBufferIterator* cursor = &getSimulationCursor();
    // A character drawn from the renderer's cached list records no
    // transforms.
    if (!character.isDrawnCached())
        character.registerBufferedTransforms(nullptr, cursor);
    character.bindTransitionFactor(cursor);
}

bool World::removeCharacter(const std::string& name)
{
    return releaseCharacter(name) != nullptr;
}

std::unique_ptr<QXData::CharacterData> World::releaseCharacter(const std::string& name)
{
    QXData::CharacterData* character = m_scene->findCharacter(name);
    if (!character)
        return nullptr;
    // What can fail is checked before anything changes, so that the World
    // and the scene document never disagree after a failure.
    lookupOrThrow(character);
    if (!m_scene->getCharacters().count(name))
        throw NotFoundException(kCharacterKind, name);

    for (;;) {
        const auto& events = m_scene->getEvents();
        auto it = std::find_if(events.begin(), events.end(),
                               [character](const auto& event) { return event->getCharacter() == character; });
        if (it == events.end())
            break;
        m_scene->removeEvent(it->get());
    }
    m_scene->getEditContext().characterRemoved(character);
    m_characterDispatcher->notifyElementRemoved(character);
    m_characterDispatcher->dispatch(0);
    character->deleteChannelsRecursive(m_scene.get());
    // The frame buffer keeps nothing of a character that left: it may be
    // freed (a deletion, an undone import whose history goes) before the
    // next frame is recorded.
    character->unregisterBufferedTransforms();
    character->unbindTransitionFactor();
    m_symbolSources.erase(name);
    removeChild(character);
    std::erase(m_characters, character);
    m_characterSlots.erase(findSlotEntry(character));
    character->setWorld(nullptr);
    if (m_scene->getPoses().count(name))
        m_scene->erasePose(name);
    return m_scene->releaseCharacter(name);
}

void World::notifyCharactersChanged()
{
    if (m_characterDispatcher)
        m_characterDispatcher->dispatch(0);
}

// --- Bodies and collision surfaces -------------------------------------------

QXData::MetaBodyData* World::getDefaultBody() const
{
    const auto& characters = m_scene->getCharacters();
    if (characters.empty())
        return nullptr;
    const QXData::StoredJoint* root = characters.begin()->second->getRoot();
    if (!root)
        return nullptr;
    if (root->getNumChildJoints() > 0)
        return root->getChildJoint(0)->getMetaBody1();
    return root->getMetaBody1();
}

int World::countInertialBodies() const
{
    int count = 0;
    for (const QXData::CharacterData* character : m_characters)
        count += static_cast<int>(character->getMetaBodies().size());
    return count;
}

int World::countCollisionSurfaces() const
{
    int count = 0;
    for (const QXData::CharacterData* character : m_characters)
        for (const auto& [name, body] : character->getMetaBodies())
            count += static_cast<int>(body->getCollisionModels().size());
    return count;
}

int World::getMaxNumBodies() const
{
    return m_physics ? m_physics->getMaxNumBodies() : 0;
}

int World::getMaxNumCollisionSurfaces() const
{
    return m_physics ? m_physics->getMaxNumCollisionObjects() - 1 : 0;
}

QXData::AnimationData* World::getAnimationData()
{
    return m_scene.get();
}

// --- Names and editing -------------------------------------------------------

bool World::hasCharacterNamed(const std::string& name)
{
    return std::any_of(m_characters.begin(), m_characters.end(),
                       [&name](QXData::CharacterData* character) { return character->getName() == name; });
}

bool World::hasCharacterWithDisplayName(const std::string& name)
{
    return std::any_of(m_characters.begin(), m_characters.end(),
                       [&name](QXData::CharacterData* character) { return character->getDisplayName() == name; });
}

void World::forgetCharacterName(const std::string& name)
{
    m_symbolSources.erase(name);
}

void World::registerCharacterName(QXData::CharacterData& character)
{
    setSymbolSource(character.getName(), &character);
}

void World::characterRenamed(QXData::CharacterData& character, const std::string& oldName)
{
    m_scene->characterRenamed(character, oldName);
}

void World::partRenamed(QXData::CharacterData& character, const NodeRename& rename)
{
    m_scene->partRenamed(character, rename);
}

bool World::isCharacterEditingInactive()
{
    return m_scene->getEditContext().isInactive();
}

bool World::isEditingCharacterPair()
{
    return m_scene->getEditContext().isEditingPair();
}
