#pragma once

#include "scene/nodes/renderer/Renderer.h"

#include <string>
#include <vector>

namespace QXData {
class CharacterData;
class RelationshipData;
} // namespace QXData

// The editing tools' view manager (which kinds of object are drawn, which
// are hidden) as the engine facade owns it; made by the tools library over
// the World's characters (RuntimeCreators).
class ViewManagerInterface {
public:
    using Characters = std::vector<QXData::CharacterData*>;
    using Joints = std::vector<QXData::RelationshipData*>;

    virtual ~ViewManagerInterface() = default;

    // Reads the view preferences from the file.
    virtual void load(const std::string& path) = 0;
    // Writes the view preferences to the file.
    virtual void save(const std::string& path) = 0;
    // Points the manager at the current World's characters; not owned.
    virtual void setCharacters(const Characters& characters) = 0;

    // Renderable types by their number.
    virtual bool isRenderableTypeVisible(int type) = 0;
    virtual void setRenderableTypeVisible(int type, bool visible) = 0;
    // The whole visibility set, as the renderer takes it.
    virtual Renderer::RenderableTypes getVisibility() const = 0;
    // Inverts the shown state of each joint's limits.
    virtual void toggleHidden(const Joints& joints) = 0;
};
