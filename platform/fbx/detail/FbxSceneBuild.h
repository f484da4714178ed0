#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxLayout.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fbx {
class FbxNode;
class FbxScene;
} // namespace platform::fbx

namespace platform::fbx::detail {

struct FbxSceneOrigin;

// What reading a scene does alike for both layouts: a node from each model
// record (its properties, shading and attribute), the takes with their
// curves, and the scene's hold on the document it came from. The readers
// of each layout find the models, the hierarchy and the time mode. Throws
// FbxSceneFailure on records that make no scene.
class FbxSceneBuild {
public:
    // Starts the scene's origin with the document.
    FbxSceneBuild(FbxScene& scene, FbxDocument document, FbxLayout layout);
    ~FbxSceneBuild();
    FbxSceneBuild(const FbxSceneBuild&) = delete;
    FbxSceneBuild& operator=(const FbxSceneBuild&) = delete;

    FbxScene& scene() { return m_scene; }
    FbxSceneOrigin& origin() { return *m_origin; }
    const FbxDocument& document() const;

    // The node of a model record; `index` says where the record stands
    // (6.x: among the children of Objects, 5.x: among the top-level records).
    void readModel(const FbxRecord& model, std::size_t index);
    // The node of that model name, or null.
    FbxNode* modelNode(const std::string& modelName) const;
    // Nodes without a parent go under the root, in the order of their
    // records; what each node's parent was is kept for saving.
    void finishHierarchy();
    void readTakes(const FbxRecord& takes);
    // Makes the take the file names current and hands the scene its origin,
    // version, form and layout.
    void finish();

    // The values from the index on as numbers, refused when one is not.
    static std::vector<double> requiredNumbers(const FbxRecord& record, std::size_t from, const std::string& where);
    [[noreturn]] static void fail(std::string problem);

private:
    void readProperties(const FbxRecord& model, FbxNode& node, const std::string& where) const;
    void readTake(const FbxRecord& take, const std::string& takeName, std::size_t takeIndex);

    FbxScene& m_scene;
    FbxLayout m_layout;
    std::unique_ptr<FbxSceneOrigin> m_origin;
    std::map<std::string, FbxNode*> m_byModelName;
    std::vector<FbxNode*> m_inRecordOrder;
};

} // namespace platform::fbx::detail
