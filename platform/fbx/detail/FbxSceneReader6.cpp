/*
 * Builds a scene from a document that keeps its models in one Objects record and their parents in
 * a separate Connections record. The document moves into an FbxSceneBuild, which the helpers
 * share: readObjects6 registers the models and sets the time mode, then readConnections6 looks
 * those models up by name to link them. The takes come last, once the hierarchy is finished and
 * the time mode is known. Links that cannot be right end the read through FbxSceneBuild::fail, and
 * doubtful settings or unknown top records give warnings.
 */
#include "platform/fbx/detail/FbxSceneReader6.h"

#include "platform/fbx/FbxScene.h"
#include "platform/fbx/detail/FbxReadPlace.h"
#include "platform/fbx/detail/FbxSceneBuild.h"
#include "platform/fbx/detail/FbxSceneOrigin.h"
#include "platform/fbx/detail/FbxSceneRecords.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <map>

namespace platform::fbx::detail {

namespace {

// The records an FBX 6 file holds at its top.
constexpr std::string_view kFbx6TopRecords[] = {"FBXHeaderExtension", "CreationTimeStamp", "CreationTime", "Creator",
                                                "Document",           "References",        "Definitions",  "Objects",
                                                "Relations",          "Connections",       "Takes",        "Version5"};

// Handles models and the first GlobalSettings in one pass; other objects are passed over here. The
// index stored for each is its position within Objects, not among the top-level records.
void readObjects6(FbxSceneBuild& build, const FbxRecord& objects)
{
    for (std::size_t i = 0; i < objects.children.size(); ++i) {
        const FbxRecord& object = objects.children[i];
        if (object.name == kFbxModelName) {
            build.readModel(object, i);
        } else if (object.name == kFbxGlobalSettingsName && !build.origin().globalSettingsIndex) {
            // Set before the time mode is looked for, so a second GlobalSettings is ignored even
            // when the first one gives no mode.
            build.origin().globalSettingsIndex = i;
            if (const FbxRecord* properties = fbxFindChild(object, kFbxProperties60Name))
                build.warnUnknownChildren(*properties, {kFbxPropertyName}, std::string(kFbxGlobalSettingsName));
            const FbxRecord* property = fbxFindProperty(object, kFbxTimeModeProperty);
            if (!property) {
                // The settings give the takes' rate: without it they play at
                // the default one.
                build.warn(object, std::string(kFbxGlobalSettingsName) + " gives no \"" +
                                            std::string(kFbxTimeModeProperty) +
                                            "\": the takes are read at the default rate");
                // Moves on to the next object, because models may still follow the settings.
                continue;
            }
            // The numbers start at index 3, behind the property's name, type and flags.
            const std::vector<double> numbers =
                FbxSceneBuild::requiredNumbers(*property, 3, std::string(kFbxGlobalSettingsName));
            // The limit keeps the cast to a 64-bit integer in range. It also turns away infinity,
            // which equals its own floor; NaN already fails the comparison with its floor.
            const bool whole = !numbers.empty() && numbers.front() == std::floor(numbers.front()) &&
                               std::fabs(numbers.front()) < kFbxExactWholeLimit;
            const std::int64_t code = whole ? static_cast<std::int64_t>(numbers.front()) : kFbxFileTimeModeDefault;
            // For example, 11 gives Cinema, and 0 gives Default without a warning. 7 also gives
            // Default, but as the code is not 0 the warning below is raised; 2.5 is not whole and
            // is warned about too.
            const FbxTimeMode mode = fbxTimeModeFromFile(code);
            // A mode of none of the numbers the layer knows (damaged, or one
            // it does not read) would play the takes at the default rate.
            if (!whole || (mode == FbxTimeMode::Default && code != kFbxFileTimeModeDefault))
                build.warn(*property, std::string(kFbxGlobalSettingsName) + ": \"" +
                                          std::string(kFbxTimeModeProperty) + "\" is " +
                                          (numbers.empty() ? std::string("empty") : fbxShownNumber(numbers.front())) +
                                          ", none of the time modes this reader knows; the takes are read at " +
                                          fbxShownNumber(fbxFrameRate(FbxTimeMode::Default)) + " frames a second");
            build.scene().setTimeMode(mode);
        }
    }
}

// A connection is read as its kind, the child's name and the parent's name. Names are compared in
// their full record form, prefix included.
void readConnections6(FbxSceneBuild& build, const FbxRecord& connections)
{
    const std::string rootModel = fbxModelRecordName(FbxScene::kRootName, FbxLayout::Fbx6);
    std::map<const FbxNode*, bool> linked;
    for (const FbxRecord& connect : connections.children) {
        const FbxReadPlace place(connect);
        const std::string* kind = fbxTextValue(connect, 0);
        const std::string* child = fbxTextValue(connect, 1);
        const std::string* parent = fbxTextValue(connect, 2);
        // Connections of another kind, or with one of the three texts missing, are skipped without
        // a warning.
        if (connect.name != kFbxConnectName || !kind || *kind != kFbxObjectLink || !child || !parent)
            continue;
        FbxNode* childNode = build.modelNode(*child);
        if (!childNode && child->substr(0, kFbxModelPrefix.size()) == kFbxModelPrefix)
            // A model's name damaged: the model it meant would stay unplaced.
            FbxSceneBuild::fail("Connections: \"" + *child + "\", connected to \"" + *parent +
                                "\", is no model");
        if (!childNode)
            continue; // not a model: kept as read
        FbxNode* parentNode = nullptr;
        // The root is tested before the models, so its name leads to the scene's root even if a
        // model were recorded under the same name.
        if (*parent == rootModel) {
            parentNode = &build.scene().root();
        } else if (FbxNode* found = build.modelNode(*parent)) {
            parentNode = found;
        } else if (parent->substr(0, kFbxModelPrefix.size()) == kFbxModelPrefix) {
            FbxSceneBuild::fail("Connections: \"" + *child + "\" is connected to \"" + *parent +
                                "\", which is no model");
        } else {
            // Nothing is entered in linked here, so a later connection of the same child to a
            // model is still accepted.
            continue; // a model under something else than a model
        }
        // The lookup adds a false entry for a child not met before. A second accepted connection
        // fails even when it names the same parent again.
        if (linked[childNode])
            FbxSceneBuild::fail("Connections: \"" + *child + "\" is connected to two parents");
        linked[childNode] = true;
        if (!parentNode->addChild(childNode))
            FbxSceneBuild::fail("Connections: connecting \"" + *child + "\" to \"" + *parent + "\" makes a cycle");
    }
}

} // namespace

void FbxSceneReader6::read(FbxDocument document, FbxScene& scene)
{
    FbxSceneBuild build(scene, std::move(document), FbxLayout::Fbx6);
    FbxSceneOrigin& origin = build.origin();
    const FbxDocument& source = build.document();
    // A top record's name damaged leaves its section unread.
    for (const FbxRecord& record : source.records)
        if (std::find(std::begin(kFbx6TopRecords), std::end(kFbx6TopRecords), record.name) == std::end(kFbx6TopRecords))
            build.warn(record, "the record \"" + record.name + "\" is none an FBX 6 file holds at its top; it is "
                                                                     "not read");
    // Each index is that of the first record of its name and stays empty when there is none, in
    // which case the matching step below is skipped.
    origin.objectsIndex = fbxTopRecordIndex(source, kFbxObjectsName);
    origin.connectionsIndex = fbxTopRecordIndex(source, kFbxConnectionsName);
    origin.takesIndex = fbxTopRecordIndex(source, kFbxTakesName);
    if (origin.objectsIndex)
        readObjects6(build, source.records[*origin.objectsIndex]);
    // Runs after the objects wherever Connections stands in the file, since a link can only find
    // models that are already registered.
    if (origin.connectionsIndex)
        readConnections6(build, source.records[*origin.connectionsIndex]);
    build.finishHierarchy();
    if (origin.takesIndex)
        build.readTakes(source.records[*origin.takesIndex]);
    build.finish();
}

} // namespace platform::fbx::detail
