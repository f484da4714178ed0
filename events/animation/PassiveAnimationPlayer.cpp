/*
 * Connects an animation event's channels to the channel slots of live joints and disconnects them
 * again. bind resolves each channel name to an object and records the match, apply plugs the
 * recorded handles into the slots, and release undoes that. Binding alone moves nothing. The
 * bindings sit in three parallel vectors, where one index names the object, the handle and the
 * property.
 */
#include "events/animation/PassiveAnimationPlayer.h"

#include "base/expr/values/SymbolResolver.h"
#include "events/animation/AnimationEventData.h"
#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/tree/AnimatableTransform.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/StoredJoint.h"

#include <algorithm>

namespace QXData {

PassiveAnimationPlayer::~PassiveAnimationPlayer()
{
    release();
}

// "Hero.Arm.Elbow.x" gives the path "Arm.Elbow" and the property "x". "Hero.x" has only one dot,
// so its tail cannot be cut and the result stays invalid.
PassiveAnimationPlayer::ChannelTarget PassiveAnimationPlayer::splitChannelName(const std::string& name)
{
    ChannelTarget target;
    const std::size_t head = name.find('.');
    if (head == std::string::npos)
        return target;
    const std::string tail = name.substr(head + 1);
    const std::size_t last = tail.rfind('.');
    if (last == std::string::npos)
        return target;
    target.objectPath = tail.substr(0, last);
    target.property = tail.substr(last + 1);
    target.valid = !target.objectPath.empty() && !target.property.empty();
    return target;
}

void PassiveAnimationPlayer::bind(AnimationEventData& event, const std::vector<ObjectNode*>& objects)
{
    clear();
    if (objects.empty())
        return;
    auto* first = dynamic_cast<StoredJoint*>(objects.front());
    // The character has to be known before setOffset runs, because the offset is taken relative to
    // it. When the first object is not a joint, the event's own character is used.
    m_character = first ? first->getCharacter() : event.getCharacter();
    setOffset(event.getWorldTM(FrameBufferPositions::getCurrent()));
    for (const auto& [name, channel] : event.getAnimation().getChannels()) {
        const ChannelTarget target = splitChannelName(name);
        if (!target.valid)
            continue;
        SymbolSource* found = SymbolResolver::getCurrent().resolveSource(target.objectPath, m_character, nullptr, false);
        auto* object = dynamic_cast<ObjectNode*>(found);
        // Resolving by path can find objects the caller did not ask for, so the result must also
        // be in the given list.
        if (!object || std::find(objects.begin(), objects.end(), object) == objects.end())
            continue;
        auto* animatable = dynamic_cast<AnimatableTransform*>(object);
        ExprParser::ValuePtr* slot = animatable ? animatable->getChannelValuePtr(target.property) : nullptr;
        if (!slot)
            continue;
        // The three vectors grow together, and only after every check has passed; a skip between
        // these pushes would shift the later bindings.
        m_boundObjects.push_back(object);
        m_channelHandles.push_back(channel->getValuePtr());
        m_propertyNames.push_back(target.property);
        channel->updateInterpolator();
        if (auto* joint = dynamic_cast<StoredJoint*>(object); joint && joint->isRootJoint())
            m_rootObject = joint;
    }
}

void PassiveAnimationPlayer::setOffset(const QX::Matrix4& eventTransform)
{
    m_offset = eventTransform;
    if (!m_character)
        return;
    QX::Matrix4 characterInverse = m_character->getWorldTM(FrameBufferPositions::getCurrent());
    characterInverse.rigidInverse();
    // With an unrotated character at x = 1 and an unrotated event at x = 3, the offset is a move
    // of 2 along x. Without a character the event's transform stays as it is.
    m_offset = eventTransform * characterInverse;
}

void PassiveAnimationPlayer::apply()
{
    for (std::size_t i = 0; i < m_boundObjects.size(); ++i) {
        auto* animatable = dynamic_cast<AnimatableTransform*>(m_boundObjects[i]);
        // bind kept only objects that pass this cast, so the result is not tested again.
        animatable->setChannelSource(AnimatableTransform::channelIndexFromName(m_propertyNames[i]),
                                     m_channelHandles[i]);
    }
    m_applied = !m_boundObjects.empty();
    // The root joint is placed relative to the event.
    if (auto* root = dynamic_cast<RelationshipData*>(m_rootObject))
        root->setAnimationRotation(&m_offset);
}

// The applied flag makes a second call do nothing, so clear and the destructor can call this at
// any time.
void PassiveAnimationPlayer::release()
{
    if (!m_applied)
        return;
    m_applied = false;
    if (auto* root = dynamic_cast<RelationshipData*>(m_rootObject))
        root->setAnimationRotation(nullptr);
    for (ObjectNode* object : m_boundObjects) {
        if (auto* animatable = dynamic_cast<AnimatableTransform*>(object))
            animatable->resetAllChannelSources();
    }
    if (World* world = World::getInstance())
        world->prepareAnimationChannels();
}

void PassiveAnimationPlayer::clear()
{
    // This must come first, since release walks the bound objects and the root that are forgotten
    // below.
    release();
    m_boundObjects.clear();
    m_channelHandles.clear();
    m_propertyNames.clear();
    m_character = nullptr;
    m_rootObject = nullptr;
}

} // namespace QXData
