#pragma once

#include "platform/fbx/FbxNodeAttribute.h"
#include "platform/fbx/FbxTakeNode.h"
#include "platform/fbx/FbxVector4.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fbx {

class FbxScene;

// The node's vector properties, as the file names them.
enum class FbxVectorProperty {
    LclTranslation, // "Lcl Translation": the rest translation
    LclRotation,    // "Lcl Rotation": the rest rotation, in degrees
    RotationOffset,
    RotationPivot,
    PreRotation,    // applied only while rotation is active
    PostRotation,
};

enum class FbxShadingMode {
    Hard,
    WireFrame,
};

enum class FbxSearch {
    Children,
    Subtree,
};

// A node of a scene: a name, a place in the hierarchy, an optional
// attribute, rest transform properties and per-take curves. Nodes belong to
// their scene, which makes them; pointers to them stay valid while it lives.
class FbxNode {
public:
    FbxNode(FbxScene& scene, std::string name);
    FbxNode(const FbxNode&) = delete;
    FbxNode& operator=(const FbxNode&) = delete;

    const std::string& name() const { return m_name; }
    FbxScene& scene() const { return m_scene; }

    std::size_t childCount() const { return m_children.size(); }
    // Null past the last child.
    FbxNode* child(std::size_t index) const;
    // Null for the scene's root and for nodes not yet added anywhere.
    FbxNode* parent() const { return m_parent; }
    // The first child of that name, among the children or (depth first) the
    // whole subtree below this node; null when there is none.
    FbxNode* findChild(std::string_view childName, FbxSearch search) const;
    // Makes the node the last child of this one, taking it from its old
    // parent. Refused (false) for null, a node of another scene, the root,
    // this node or one of its ancestors.
    bool addChild(FbxNode* node);

    // Null when the node has none.
    FbxNodeAttribute* attribute() const { return m_attribute.get(); }
    void setAttribute(std::unique_ptr<FbxNodeAttribute> attribute) { m_attribute = std::move(attribute); }

    bool visibility() const { return m_visible; }
    void setVisibility(bool visible) { m_visible = visible; }
    FbxShadingMode shadingMode() const { return m_shadingMode; }
    void setShadingMode(FbxShadingMode mode) { m_shadingMode = mode; }

    FbxVector4 property(FbxVectorProperty which) const;
    void setProperty(FbxVectorProperty which, const FbxVector4& value);
    // Whether pre- and post-rotation apply.
    bool rotationActive() const { return m_rotationActive; }
    void setRotationActive(bool active) { m_rotationActive = active; }

    // The span of the keys of every take of this node and of every node
    // below it; none when there are no keys.
    std::optional<FbxTimeSpan> animationInterval() const;

    // The node's take of that name, made when there is none (its curves
    // default to the rest transform). The scene learns the take's name.
    FbxTakeNode& addTake(std::string_view takeName);
    // False when the node has no take of that name.
    bool removeTake(std::string_view takeName);
    // False when the node has no take of that name; the current take stays.
    bool setCurrentTake(std::string_view takeName);
    // The current take, or the node's default take (curves without keys
    // whose values are the rest transform) when none is current.
    FbxTakeNode& currentTake();
    // Null when the node has no take of that name.
    FbxTakeNode* take(std::string_view takeName) const;
    const std::vector<std::unique_ptr<FbxTakeNode>>& takes() const { return m_takes; }

private:
    friend class FbxScene;

    void giveRestDefaults(FbxTakeNode& take) const;

    FbxScene& m_scene;
    std::string m_name;
    FbxNode* m_parent = nullptr;
    std::vector<FbxNode*> m_children;
    std::unique_ptr<FbxNodeAttribute> m_attribute;
    bool m_visible = true;
    FbxShadingMode m_shadingMode = FbxShadingMode::Hard;
    std::array<FbxVector4, 6> m_vectors{};
    bool m_rotationActive = false;
    std::vector<std::unique_ptr<FbxTakeNode>> m_takes;
    FbxTakeNode* m_currentTake = nullptr;
    std::unique_ptr<FbxTakeNode> m_defaultTake;
};

// The node's name; empty for a null node.
inline const std::string& fbxNodeName(const FbxNode* node)
{
    static const std::string kNoName;
    return node ? node->name() : kNoName;
}

} // namespace platform::fbx
