#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxLayout.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fbx {
class FbxNode;
class FbxScene;
} // namespace platform::fbx

namespace platform::fbx::detail {

struct FbxNodeOrigin;
struct FbxSceneOrigin;

// What saving a scene does alike for both layouts: the nodes under the root,
// each node's modelled values in its model record, the takes with their
// curves, and the document to start from. The writers of each layout place
// the models and write the hierarchy and the time mode. Throws
// FbxSceneFailure when the scene cannot be written (two nodes of one name:
// the file links nodes by name).
class FbxSceneOutput {
public:
    // Without an origin the scene is written from what it models alone.
    FbxSceneOutput(const FbxScene& scene, const FbxSceneOrigin* origin, FbxLayout layout);

    // The document as read, or a new one with the layout's header.
    FbxDocument startDocument(FbxForm form) const;

    const FbxScene& scene() const { return m_scene; }
    const FbxSceneOrigin* origin() const { return m_origin; }
    // Every node under the root, depth first, parents before children.
    const std::vector<const FbxNode*>& live() const { return m_live; }
    bool isLive(const FbxNode* node) const { return m_isLive.count(node) != 0; }
    const FbxNodeOrigin* originOf(const FbxNode* node) const;
    std::string modelName(const FbxNode& node) const;
    // Where the record stood as read; kFbxNoRecord when it did not.
    std::size_t readIndex(std::optional<std::size_t> FbxSceneOrigin::*which) const;
    // The top-level record at the index, or a new one appended.
    static FbxRecord& topRecord(FbxDocument& document, std::string_view name, std::size_t index);

    // Writes the node's modelled values into its model record; with an
    // origin, only those that changed since the file was read.
    void writeModel(FbxRecord& model, const FbxNode& node, const FbxNodeOrigin* origin) const;
    FbxRecord newModel(const FbxNode& node) const;
    // Whether the Takes record must be there: it was read, or something
    // goes in it.
    bool needsTakes() const;
    void writeTakes(FbxRecord& takes) const;

private:
    const FbxScene& m_scene;
    const FbxSceneOrigin* m_origin;
    FbxLayout m_layout;
    std::vector<const FbxNode*> m_live;
    std::set<const FbxNode*> m_isLive;
};

} // namespace platform::fbx::detail
