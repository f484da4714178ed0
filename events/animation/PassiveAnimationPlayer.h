#pragma once

#include "base/expr/values/ValuePtr.h"
#include "base/math/Matrix4.h"

#include <string>
#include <vector>

class ObjectNode;


namespace QXData {

class AnimationEventData;
class CharacterData;
class StoredJoint;

// Poses a character kinematically from an animation event's channels: each
// channel named "<character>.<object path>.<property>" is connected to that
// property's channel slot on the matching joint, for as long as the player
// is applied.
class PassiveAnimationPlayer {
public:
    // A channel name cut into the object path and the property name; the
    // first part (usually the character's name) is dropped.
    struct ChannelTarget {
        std::string objectPath;
        std::string property;
        // False when the name has too few parts to name both.
        bool valid = false;
    };

    PassiveAnimationPlayer() = default;
    PassiveAnimationPlayer(const PassiveAnimationPlayer&) = delete;
    PassiveAnimationPlayer& operator=(const PassiveAnimationPlayer&) = delete;
    // Lets the joints read their own values again.
    ~PassiveAnimationPlayer();

    // Cut at the first "." into a head and a tail, the tail at its last ".".
    static ChannelTarget splitChannelName(const std::string& name);

    // Binds every channel of the event whose object resolves, inside the
    // scope of the first object's character, to one of the given objects
    // that has the named channel slot; the others are skipped.
    void bind(AnimationEventData& event, const std::vector<ObjectNode*>& objects);
    // The event's transform relative to the character at the current
    // cursor.
    void setOffset(const QX::Matrix4& eventTransform);
    // The bound slots read the event's channels.
    void apply();
    // The bound joints read their own values again.
    void release();
    // release, then forgets the bindings.
    void clear();

    std::size_t getBindingCount() const { return m_boundObjects.size(); }
    ObjectNode* getBoundObject(std::size_t i) const { return m_boundObjects.at(i); }
    const std::string& getBoundProperty(std::size_t i) const { return m_propertyNames.at(i); }
    CharacterData* getCharacter() const { return m_character; }
    StoredJoint* getRootObject() const { return m_rootObject; }
    const QX::Matrix4& getOffset() const { return m_offset; }
    bool isApplied() const { return m_applied; }

private:
    std::vector<ObjectNode*> m_boundObjects;
    std::vector<ExprParser::ValuePtr> m_channelHandles;
    // The joint's channel slot that a handle drives, by its degree name.
    std::vector<std::string> m_propertyNames;
    CharacterData* m_character = nullptr;
    StoredJoint* m_rootObject = nullptr;
    QX::Matrix4 m_offset;
    bool m_applied = false;
};

} // namespace QXData
