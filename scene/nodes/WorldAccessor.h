#pragma once

class ObjectNode;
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

    // The installed accessor, or null while no scene exists.
    static WorldAccessor* getInstance();
    static void setInstance(WorldAccessor* accessor);
};
