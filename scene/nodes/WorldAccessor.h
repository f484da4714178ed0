#pragma once

class PhysicsAdapter;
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

    // The installed accessor, or null while no scene exists.
    static WorldAccessor* getInstance();
    static void setInstance(WorldAccessor* accessor);
};
