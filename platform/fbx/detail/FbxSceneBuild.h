#pragma once

#include "platform/fbx/FbxDocument.h"
#include "platform/fbx/FbxLayout.h"

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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
    // The same, refused too when one is no finite number ("nan" reads as a
    // number, and would place the node or the point by it); label names the
    // values in the refusal.
    static std::vector<double> requiredFiniteNumbers(const FbxRecord& record, std::size_t from,
                                                     const std::string& where, std::string_view label);
    [[noreturn]] static void fail(std::string problem);
    // Notes what the read does not refuse but the file may not have meant,
    // at the record's place: its line, or its byte in the binary form.
    void warn(const FbxRecord& at, std::string text);
    // Warns of each child of the record whose name is none of those its
    // kind of list holds: a name damaged, whose record is not read.
    void warnUnknownChildren(const FbxRecord& record, std::initializer_list<std::string_view> known,
                             const std::string& where);
    // Warns of each property whose type is one named after a single
    // property ("Lcl Rotation") but which is named otherwise: a name
    // damaged, whose values (a joint's turn) would be read as none.
    void warnPropertiesNamedApartFromTheirType(const FbxRecord& properties, const std::string& where);
    // Warns of a model whose rotation order is another than X, Y, Z: its
    // turns are read in that order all the same.
    void warnRotationOrder(const FbxRecord& model, const std::string& where);
    // The same for the records of each channel under the parent, and under
    // those.
    void warnUnknownChannelRecords(const FbxRecord& parent, const std::string& where);
    // Warns of each channel of a take's model whose name is none its parent
    // channel holds: a joint's or a null's Transform and Visibility, the
    // Transform's T, R and S, and their X, Y and Z.
    void warnUnknownChannelNames(const FbxRecord& model, const FbxNode& node, const std::string& where);
    // Whether a record among the 6.x objects has that name.
    bool namesObject(const std::string& name) const;

private:
    void readProperties(const FbxRecord& model, FbxNode& node, const std::string& where) const;
    void readTake(const FbxRecord& take, const std::string& takeName, std::size_t takeIndex);

    FbxScene& m_scene;
    FbxLayout m_layout;
    std::unique_ptr<FbxSceneOrigin> m_origin;
    std::map<std::string, FbxNode*> m_byModelName;
    std::vector<FbxNode*> m_inRecordOrder;
    // The name and the record of each node's model; the document the scene
    // is built from holds the records.
    std::map<const FbxNode*, std::pair<std::string, const FbxRecord*>> m_modelRecords;
};

} // namespace platform::fbx::detail
