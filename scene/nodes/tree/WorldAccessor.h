#pragma once

#include "base/expr/properties/UnitSettings.h"

#include <string>

class FrameBufferIterator;
class PhysicsAdapter;
class NodeRename;
class ObjectNode;
namespace QXData {
class AnimationData;
class CharacterData;
}
struct RendererHandle;

// The live scene as the node layer sees it. The scene's World implements it
// and installs itself while it exists; nothing is installed otherwise.
class WorldAccessor {
public:
    virtual ~WorldAccessor() = default;

    // The top of the live scene's node tree.
    virtual ObjectNode* getWorldNode() = 0;
    // The renderer of the live scene; null when it has none.
    virtual RendererHandle* getRendererHandle() = 0;
    // The physics world's adapter that the World holds; null while it holds
    // none.
    virtual PhysicsAdapter* getPhysicsAdapter() { return nullptr; }
    // The scene's animation data; null when the scene has none yet.
    virtual QXData::AnimationData* getAnimationData() { return nullptr; }
    // The unit in which angles are shown: 0 degrees, 1 radians, 2 revolutions.
    virtual int getAngleUnit() { return 0; }
    // The environment: the scene's first character, where joints look up the
    // parent bodies that their own character lacks; null when there is none.
    virtual QXData::CharacterData* getEnvironmentCharacter() { return nullptr; }
    // The World's character of that name ("background" names the
    // environment); null when there is none.
    virtual QXData::CharacterData* findCharacter(const std::string&) { return nullptr; }
    // The frame-buffer position that incarnation hands to the stored joints,
    // for joints made outside incarnation; null when the World has none.
    virtual FrameBufferIterator* getFrameBufferDispatcher() { return nullptr; }

    // The World's characters, as their names and display names are kept
    // unique among them.
    virtual bool hasCharacterNamed(const std::string&) { return false; }
    virtual bool hasCharacterWithDisplayName(const std::string&) { return false; }
    // The character's slot number in the World, which its colour follows;
    // -1 when it has none.
    virtual int getCharacterSlot(const QXData::CharacterData&) { return -1; }
    // The World's symbol table follows a character's renaming: the old name
    // is dropped, the character registered under its new name.
    virtual void forgetCharacterName(const std::string&) {}
    virtual void registerCharacterName(QXData::CharacterData&) {}
    // Every record of the scene kept under the character's old name (the
    // character list, its stored pose, events naming it) follows it to its
    // new one.
    virtual void characterRenamed(QXData::CharacterData&, const std::string&) {}
    // Every record of the scene that keeps the character's renamed body part
    // or joint by its old name (the characters' joints, rig nodes, sensors
    // and effectors, the stored pose, events and their selections) follows
    // it to its new one.
    virtual void partRenamed(QXData::CharacterData&, const NodeRename&) {}
    // Tells the World's listener that the character's display name changed.
    virtual void characterDisplayNameChanged(QXData::CharacterData&) {}
    // Deletes the World's character of that name.
    virtual void deleteCharacter(const std::string&) {}

    // The character-editing context: inactive while no character is being
    // edited; editing a simulation/reference pair or a single character
    // otherwise. The first character is the pair's simulation member or the
    // single edited character.
    virtual bool isCharacterEditingInactive() { return true; }
    virtual bool isEditingCharacterPair() { return false; }
    virtual QXData::CharacterData* getFirstEditedCharacter() { return nullptr; }

    // The current value of the scene's animation channel of that name, 0
    // when there is none; setting a missing channel does nothing.
    virtual float getChannelValue(const std::string&) { return 0.0f; }
    virtual void setChannelValue(const std::string&, float) {}

    // The installed accessor, or null while no scene exists.
    static WorldAccessor* getInstance();
    static void setInstance(WorldAccessor* accessor);
    // The units the live scene shows angles in; degrees while there is none.
    static UnitSettings displayUnits();
};
