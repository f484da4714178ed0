/*
 * Imports character files into the live scene through the mode given at construction, and labels
 * the result afterwards. nameNewestCharacter acts on the last character in the world's list, so it
 * belongs directly after an import that added one; comparing characterCount before and after tells
 * whether it did.
 */
#include "app/dialogs/character/LiveSceneCharacterImport.h"

#include "base/core/persist/FileProject.h"
#include "runtime/modes/OrvSMode.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <optional>

namespace {

constexpr int kAddedCharacterStartFrame = 0;
constexpr int kAddedCharacterEventPriority = 0;

} // namespace

int LiveSceneCharacterImport::characterCount()
{
    World* world = World::getInstance();
    return world ? static_cast<int>(world->getCharacters().size()) : 0;
}

void LiveSceneCharacterImport::importCharacterFile(const std::string& path)
{
    QXData::SceneData* scene = QXData::SceneData::getCurrentScene();
    if (!scene)
        return;
    // The mode imports with the options kept for the character file type; without them nothing is
    // imported.
    FileIOInterface* io = scene->getFileIOOptions(FileTypes::kCharacterType);
    if (!io)
        return;
    m_mode.importFile({path}, *io, kAddedCharacterStartFrame, kAddedCharacterEventPriority);
}

void LiveSceneCharacterImport::nameNewestCharacter(const std::string& path, const std::string& displayName)
{
    World* world = World::getInstance();
    if (!world || world->getCharacters().empty())
        return;
    Renderer* renderer = world->getRenderer().renderer;
    // The optional takes the lock only when there is a renderer, yet holds it to the end of the
    // function, so both changes below are covered.
    std::optional<RendererLock> lock;
    if (renderer)
        lock.emplace(*renderer);
    QXData::CharacterData* newest = world->getCharacters().back();
    newest->setPathName(path);
    if (!displayName.empty())
        newest->setDisplayName(displayName);
}
