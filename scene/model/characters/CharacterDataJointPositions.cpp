/*
 * Has the root and the joints of both relationship maps copy their local translation to their
 * current one, then asks the world, if there is one, to store the character poses.
 */
#include "scene/model/characters/CharacterData.h"

#include "scene/model/document/World.h"

namespace QXData {

void CharacterData::refreshJointPositions()
{
    if (StoredJoint* root = getRoot())
        root->copyLocalTranslationToCurrent();
    for (const auto& [name, joint] : getTopLevelRelationships())
        joint->copyLocalTranslationToCurrent();
    for (const auto& [name, joint] : getRelationships())
        joint->copyLocalTranslationToCurrent();
    if (World* world = World::getInstance())
        world->storeCharacterPoses();
}

} // namespace QXData
