/*
 * Keeps the scene's characters, poses, import and export settings and note, and tracks which
 * document is the current one. Characters, poses and settings are owned by maps keyed by name, so
 * a rename has to move map entries, channels and event references together. The find methods
 * answer null for an unknown name, while getCharacter and getPose throw. Renames and clear mark
 * the scene modified; adding or removing a character or pose does not.
 */
#include "scene/model/document/SceneData.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/EffectorBaseData.h"
#include "scene/model/services/FileIOInterface.h"
#include "scene/nodes/tree/NodeRename.h"

// The scene file is read and written in SceneDataFile.cpp, the timeline's
// events are kept in SceneDataEvents.cpp.

namespace QXData {

namespace {

// Not owned: the constructor sets it and the destructor of the same scene takes it back.
SceneData* currentScene = nullptr;

constexpr const char* kCharacterKind = "character";
constexpr const char* kPoseKind = "pose";
constexpr const char* kIoSessionKind = "IOSession";

// A null source and a scene source both give a new scene, and any other document type throws.
// Constructing the scene also makes it the current one.
std::unique_ptr<ManagedFileDataObject> createScene(const ManagedFileDataObject* source)
{
    // A scene source still gives an empty scene: documents are not copied.
    if (source && !dynamic_cast<const SceneData*>(source))
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<ManagedFileDataObject>());
    return std::make_unique<SceneData>();
}

} // namespace

// --- Construction and the current scene --------------------------------------

SceneData::SceneData()
    : m_background(std::make_unique<BackGroundData>()),
      m_editContext(std::make_unique<CharacterEditContext>(m_characters)),
      m_eventSymbols(&m_eventsByName,
                     [this](TriggeredEventInterface* event, const std::string& name) -> SymbolSource* {
                         // An entry of the name index is not enough: a script gets the event's
                         // node only while listedUnder confirms the entry, and null otherwise.
                         TriggeredEventInterface* listed = listedUnder(event, name);
                         return listed ? &listed->getEventNode() : nullptr;
                     }),
      m_eventDispatcher(std::make_unique<EventDispatcher>())
{
    setDirty(true);
    m_eventsNode.setName(kEventsNodeName);
    // The scene constructed last becomes current, even while an older one is still alive.
    currentScene = this;
    clear();
}

SceneData::~SceneData()
{
    // Members are destroyed in reverse order of declaration, so the dispatcher and the name index
    // would be gone before the events if the list were not emptied here.
    clear();
    // A newer scene may have become current in the meantime, and its pointer must outlast this
    // one.
    if (currentScene == this)
        currentScene = nullptr;
}

SceneData* SceneData::getCurrentScene()
{
    return currentScene;
}

void markSceneModified()
{
    if (SceneData* scene = SceneData::getCurrentScene())
        scene->setDirty(true);
}

void SceneData::registerDocumentCreator()
{
    ClassFactory<ManagedFileDataObject>::getInstance().registerCreator("SceneData", &createScene, true);
}

void SceneData::clear()
{
    clearEvents();
    m_ioOptions.clear();
    clearChannels();
    // The flag is left set, so a load that should end unmodified has to reset it after calling
    // clear.
    setDirty(true);
    // The environment is the one character that outlives a load. Its node
    // lets go of what hangs on it, such as a mesh imported onto it, which
    // would otherwise come into every scene opened afterwards, and keeps
    // its fixed names; then it empties its body parts and joints so that it
    // can be read again into the same document. The characters keep theirs
    // until the reader replaces them.
    m_background->AnimatableTransform::reset();
    m_background->setName(BackGroundData::kBackgroundName);
    m_background->setDisplayName(CharacterData::kEnvironmentDisplayName);
    m_background->reset();
    for (auto& [name, character] : m_characters)
        character->AnimatableTransform::reset();
    m_viewportLayout.reset();
}

// --- Characters --------------------------------------------------------------

CharacterData* SceneData::findCharacter(const std::string& name) const
{
    // The environment is not kept in the map, so its name is answered first; a character listed
    // under "background" could not be found through here.
    if (name == kBackgroundName)
        return m_background.get();
    auto it = m_characters.find(name);
    return it == m_characters.end() ? nullptr : it->second.get();
}

CharacterData& SceneData::getCharacter(const std::string& name) const
{
    CharacterData* character = findCharacter(name);
    if (!character)
        throw NotFoundException(kCharacterKind, name);
    return *character;
}

CharacterData* SceneData::findCharacterByDisplayName(const std::string& name) const
{
    // Searches in key order, so of two characters sharing a display name the one with the lesser
    // key is found. The environment is not searched.
    for (const auto& [key, character] : m_characters)
        if (character->getDisplayName() == name)
            return character.get();
    return nullptr;
}

void SceneData::applyDefaultCalibration(const std::string& characterName)
{
    if (CharacterData* character = findCharacter(characterName))
        character->setCalibration(EffectorBaseData::kDefaultCalibrationName);
}

void SceneData::insertCharacter(const std::string& name, std::unique_ptr<CharacterData> character)
{
    // Tested beforehand because emplace would not report a taken key here. The key is the name
    // passed in, which is not compared with the character's own name.
    if (m_characters.count(name))
        throw DuplicateNameException(kCharacterKind, name);
    m_characters.emplace(name, std::move(character));
}

void SceneData::characterRenamed(CharacterData& character, const std::string& oldName)
{
    // The character must already carry its new name when this is called, since the new key is read
    // from it.
    const std::string& newName = character.getName();
    if (newName == oldName)
        return;
    // Only a character listed under its old name owns what is kept under it.
    const auto listed = m_characters.find(oldName);
    // With "A" renamed to "B" while another "B" is listed, this returns before anything moves:
    // list, pose, channels and events all stay under the old name.
    if (listed == m_characters.end() || listed->second.get() != &character || m_characters.count(newName))
        return;
    // Moving the map node changes the key without replacing the character, so plain pointers to it
    // stay valid.
    auto listing = m_characters.extract(listed);
    listing.key() = newName;
    m_characters.insert(std::move(listing));
    {
        // The pose is judged separately: when one is already stored under the new name, both stay
        // where they are and the rest of the rename still goes on.
        const auto pose = m_poses.find(oldName);
        if (pose != m_poses.end() && !m_poses.count(newName)) {
            auto entry = m_poses.extract(pose);
            entry.key() = newName;
            m_poses.insert(std::move(entry));
        }
    }
    // Keys are kept under the full names of what they key.
    renameChannelsOf(oldName, newName);
    for (const auto& event : m_events)
        event->characterRenamed(character, oldName);
    setDirty(true);
}

void SceneData::partRenamed(CharacterData& character, const NodeRename& rename)
{
    for (const auto& [name, each] : m_characters)
        each->followRename(rename);
    m_background->followRename(rename);
    // Poses are looked up by the character's name, and a character may have none.
    if (const auto pose = m_poses.find(character.getName()); pose != m_poses.end())
        pose->second->followRename(rename);
    renameChannelsOf(rename.getOldFullName(), rename.getNewFullName());
    for (const auto& event : m_events)
        event->partRenamed(character, rename);
    setDirty(true);
}

void SceneData::eraseCharacter(const std::string& name)
{
    // The returned owner is dropped at once, which destroys the character. Its pose, channels and
    // events are not touched, and an unknown name throws as in releaseCharacter.
    releaseCharacter(name);
}

std::unique_ptr<CharacterData> SceneData::releaseCharacter(const std::string& name)
{
    auto it = m_characters.find(name);
    if (it == m_characters.end())
        throw NotFoundException(kCharacterKind, name);
    // Moved out before the erase, which would otherwise destroy the character along with its
    // entry.
    std::unique_ptr<CharacterData> released = std::move(it->second);
    m_characters.erase(it);
    return released;
}

// --- Poses -------------------------------------------------------------------

void SceneData::addPose(const std::string& name, std::unique_ptr<PoseData> pose)
{
    if (m_poses.count(name))
        throw DuplicateNameException(kPoseKind, name);
    m_poses.emplace(name, std::move(pose));
}

// Const covers the map but not the pose, so callers can change a stored pose even through a const
// scene.
PoseData& SceneData::getPose(const std::string& name) const
{
    auto it = m_poses.find(name);
    if (it == m_poses.end())
        throw NotFoundException(kPoseKind, name);
    return *it->second;
}

void SceneData::erasePose(const std::string& name)
{
    auto it = m_poses.find(name);
    if (it == m_poses.end())
        throw NotFoundException(kPoseKind, name);
    m_poses.erase(it);
}

// --- File formats' settings --------------------------------------------------

void SceneData::addIOOptions(const std::string& formatName, std::unique_ptr<FileIOInterface> io)
{
    if (m_ioOptions.count(formatName))
        throw DuplicateNameException(kIoSessionKind, formatName);
    m_ioOptions.emplace(formatName, std::move(io));
}

FileIOInterface* SceneData::getFileIOOptions(const std::string& formatName)
{
    // The first request for a format creates its settings and stores them; later requests get the
    // same object until it is erased or the scene is cleared.
    auto getOrCreate = [this](const std::string& name) {
        auto it = m_ioOptions.find(name);
        if (it != m_ioOptions.end())
            return it->second.get();
        std::unique_ptr<FileIOInterface> io = ClassFactory<FileIOInterface>::getInstance().create(name, nullptr, true);
        // Taken before the move, which leaves io empty; the object itself keeps its address inside
        // the map.
        FileIOInterface* added = io.get();
        addIOOptions(name, std::move(io));
        return added;
    };
    FileIOInterface* io = getOrCreate(formatName);
    // In a scene without settings, asking for "AMC" therefore creates two entries, "AMC" and then
    // "ASF", while asking for "ASF" creates just its own. Adding the second entry does not
    // invalidate io.
    if (formatName == kAmcFormatName) {
        // The motion half follows the skeleton half's settings on every call.
        FileIOInterface* asf = getOrCreate(kAsfFormatName);
        io->setImportOptions(*asf);
        io->setExportOptions(*asf);
    }
    return io;
}

void SceneData::eraseFileIOOptions(const std::string& formatName)
{
    // An absent name is ignored, unlike in erasePose. A pointer obtained earlier from
    // getFileIOOptions for this format must not be used afterwards.
    m_ioOptions.erase(formatName);
}

// --- Notes -------------------------------------------------------------------

void SceneData::getNote(bool& showOnOpen, std::string& text) const
{
    showOnOpen = m_note.showOnOpen;
    text = m_note.text;
}

void SceneData::setNote(bool showOnOpen, const std::string& text)
{
    m_note.showOnOpen = showOnOpen;
    m_note.text = text;
}

} // namespace QXData
