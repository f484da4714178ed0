/*
 * Builds a scene from a document whose models stand at the top level and name their children in
 * lists. The document moves into an FbxSceneBuild, and the steps then work on the build's copy of
 * it. The order matters: models are read before the lists that name them, the hierarchy is
 * finished next, and the frame rate is set ahead of the takes that are read at it. Records that
 * contradict each other end the read through FbxSceneBuild::fail, while an unknown frame rate
 * gives a warning.
 */
#include "platform/fbx/detail/FbxSceneReader5.h"

#include "platform/fbx/FbxScene.h"
#include "platform/fbx/detail/FbxReadPlace.h"
#include "platform/fbx/detail/FbxSceneBuild.h"
#include "platform/fbx/detail/FbxSceneOrigin.h"
#include "platform/fbx/detail/FbxSceneRecords.h"

#include <charconv>
#include <set>

namespace platform::fbx::detail {

namespace {

// A missing FrameRate record, or one without values, leaves the scene's time mode untouched.
void readSettings5(FbxSceneBuild& build, const FbxRecord& settings)
{
    const FbxRecord* rate = fbxFindChild(settings, kFbx5FrameRateName);
    if (!rate || rate->values.empty())
        return;
    const FbxReadPlace place(*rate);
    const FbxValue& value = rate->values.front();
    std::optional<double> frames = value.number();
    // The text counts only when it parses to its last character: "29.97" gives 29.97, while "25
    // fps" stops at the space and sets nothing.
    if (value.type() == FbxValueType::String) {
        double parsed = 0.0;
        const std::string& text = value.text();
        const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (problem == std::errc() && end == text.data() + text.size())
            frames = parsed;
    }
    if (!frames)
        FbxSceneBuild::fail(std::string(kFbx5SettingsName) + ": the frame rate is no number");
    const FbxTimeMode mode = fbxTimeModeFromFrameRate(*frames);
    // A rate of none of the modes (damaged, or one the layer does not keep)
    // would play the takes at the default rate.
    if (mode == FbxTimeMode::Default && *frames != fbxFrameRate(FbxTimeMode::Default))
        build.warn(*rate, std::string(kFbx5SettingsName) + ": the frame rate " + fbxShownNumber(*frames) +
                              " is none of the rates this reader knows; the takes are read at " +
                              fbxShownNumber(fbxFrameRate(FbxTimeMode::Default)) + " frames a second");
    build.scene().setTimeMode(mode);
}

// Needs a model that the build has already read and whose first value is text, since the parent is
// looked up by that name. The caller passes the same listed set for each model, which is how a
// child claimed by two parents is noticed.
void readChildren5(FbxSceneBuild& build, const FbxRecord& model, std::set<const FbxNode*>& listed)
{
    const FbxRecord* children = fbxFindChild(model, kFbx5ChildrenName);
    if (!children)
        return;
    const FbxReadPlace place(*children);
    const std::string& parentName = *fbxTextValue(model, 0);
    const std::string where = "model \"" + parentName + "\", " + std::string(kFbx5ChildrenName);
    FbxNode* parent = build.modelNode(parentName);
    for (std::size_t i = 0; i < children->values.size(); ++i) {
        const std::string* childName = fbxTextValue(*children, i);
        if (!childName)
            FbxSceneBuild::fail(where + ": child " + std::to_string(i + 1) + " is no model name");
        FbxNode* child = build.modelNode(*childName);
        if (!child)
            FbxSceneBuild::fail(where + ": no model is named \"" + *childName + "\"");
        // The set holds nodes, so a name repeated within one list fails just as one found in two
        // lists does.
        if (!listed.insert(child).second)
            FbxSceneBuild::fail(where + ": \"" + *childName + "\" is already the child of a model");
        if (!parent->addChild(child))
            FbxSceneBuild::fail(where + ": making \"" + *childName + "\" a child makes a cycle");
    }
}

} // namespace

void FbxSceneReader5::read(FbxDocument document, FbxScene& scene)
{
    FbxSceneBuild build(scene, std::move(document), FbxLayout::Fbx5);
    FbxSceneOrigin& origin = build.origin();
    const FbxDocument& source = build.document();
    origin.takesIndex = fbxTopRecordIndex(source, kFbxTakesName);
    origin.globalSettingsIndex = fbxTopRecordIndex(source, kFbx5SettingsName);
    // The index handed on is the model's position among the top-level records.
    for (std::size_t i = 0; i < source.records.size(); ++i)
        if (source.records[i].name == kFbxModelName)
            build.readModel(source.records[i], i);
    // Every model is known before a Children list names one.
    std::set<const FbxNode*> listed;
    for (const FbxRecord& record : source.records)
        if (record.name == kFbxModelName)
            readChildren5(build, record, listed);
    build.finishHierarchy();
    // The rate has to be set before the takes are read.
    if (origin.globalSettingsIndex)
        readSettings5(build, source.records[*origin.globalSettingsIndex]);
    if (origin.takesIndex)
        build.readTakes(source.records[*origin.takesIndex]);
    build.finish();
}

} // namespace platform::fbx::detail
