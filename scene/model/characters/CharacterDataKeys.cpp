#include "scene/model/characters/CharacterData.h"

#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/AnimatableTransform.h"
#include "scene/nodes/tree/AnimationData.h"
#include "scene/nodes/tree/Channel.h"
#include "scene/nodes/tree/WorldAccessor.h"

namespace QXData {

namespace {

// The channel the character's keys are read from: its root joint's X
// translation in the live World, the channel every key of the character
// writes.
const Channel* characterKeyChannel(const CharacterData& character)
{
    StoredJoint* root = character.getRoot();
    WorldAccessor* world = character.getWorld();
    if (!root || !world || world != WorldAccessor::getInstance())
        return nullptr;
    const AnimationData* animation = world->getAnimationData();
    return animation ? animation->findChannel(root->getChannelName(AnimatableTransform::TX)) : nullptr;
}

} // namespace

float CharacterData::getAnimationLength() const
{
    const Channel* channel = characterKeyChannel(*this);
    return channel && channel->getNumKeys() > 0 ? channel->getEndTime() : 0.0f;
}

void CharacterData::getKeyTimes(std::vector<float>& times) const
{
    times.clear();
    if (const Channel* channel = characterKeyChannel(*this))
        channel->appendKeyTimes(times);
}

} // namespace QXData
