/*
 * Turns a scene into a 5.x document whose models are top-level records. The static write picks the
 * origin the output may start from and hands over to a one-use FbxSceneOutput5, which leaves
 * starting the document and building model records to FbxSceneOutput. Records that were read are
 * edited by index first, then the record list is rebuilt to drop and add models, and takes or
 * settings the document lacks are made last. That order matters because the origin's indices no
 * longer match once the list is rebuilt.
 */
#include "platform/fbx/detail/FbxSceneWriter5.h"

#include "platform/fbx/FbxScene.h"
#include "platform/fbx/detail/FbxSceneOrigin.h"
#include "platform/fbx/detail/FbxSceneOutput.h"
#include "platform/fbx/detail/FbxSceneRecords.h"

#include <map>

namespace platform::fbx::detail {

namespace {

class FbxSceneOutput5 {
public:
    FbxSceneOutput5(const FbxScene& scene, const FbxSceneOrigin* origin)
        : m_output(scene, origin, FbxLayout::Fbx5), m_scene(scene), m_origin(origin)
    {
    }

    FbxDocument write(FbxForm form)
    {
        FbxDocument document = m_output.startDocument(form);
        const std::size_t takesIndex = m_output.readIndex(&FbxSceneOrigin::takesIndex);
        const std::size_t settingsIndex = m_output.readIndex(&FbxSceneOrigin::globalSettingsIndex);
        // Records as read are rewritten in place first, while the indices
        // of the origin still hold.
        std::map<std::size_t, const FbxNode*> byIndex;
        // Turns the origin's node map round, so that a record's position gives the node read from
        // it; placeModels uses the same map to find models to drop.
        if (m_origin)
            for (const auto& [node, origin] : m_origin->nodes)
                byIndex[origin.objectIndex] = node;
        for (const auto& [index, node] : byIndex)
            if (m_output.isLive(node)) {
                m_output.writeModel(document.records[index], *node, m_output.originOf(node));
                writeChildren(document.records[index], *node);
            }
        // A set settingsIndex also stands for a non-null m_origin here. The frame rate is compared
        // with the mode that was read, so an unchanged one keeps its text.
        if (settingsIndex != kFbxNoRecord && m_origin->timeMode != m_scene.timeMode())
            writeFrameRate(document.records[settingsIndex]);
        if (takesIndex != kFbxNoRecord)
            m_output.writeTakes(document.records[takesIndex]);

        // Nothing may use takesIndex or settingsIndex as a position after this call, since dropped
        // and added models shift the records behind them.
        placeModels(document, byIndex, takesIndex);
        if (takesIndex == kFbxNoRecord && m_output.needsTakes())
            m_output.writeTakes(FbxSceneOutput::topRecord(document, kFbxTakesName, kFbxNoRecord));
        if (settingsIndex == kFbxNoRecord && m_scene.timeMode() != FbxTimeMode::Default)
            writeFrameRate(FbxSceneOutput::topRecord(document, kFbx5SettingsName, kFbxNoRecord));
        return document;
    }

private:
    // Drops the models of nodes taken out of the hierarchy and puts those
    // of new nodes after the last model (before the takes when there is
    // none).
    void placeModels(FbxDocument& document, const std::map<std::size_t, const FbxNode*>& byIndex,
                     std::size_t takesIndex) const
    {
        // With models at 1 and 2 and takes at 3, insertAt ends as 3, and new models go between the
        // last model and the takes. Models about to be dropped count too, as positions are those
        // before the rebuild.
        std::size_t insertAt = takesIndex != kFbxNoRecord ? takesIndex : document.records.size();
        for (std::size_t i = 0; i < document.records.size(); ++i)
            if (document.records[i].name == kFbxModelName)
                insertAt = i + 1;
        std::vector<FbxRecord> records;
        // Runs one step past the last record so that an insertAt equal to the size is still
        // reached.
        for (std::size_t i = 0; i <= document.records.size(); ++i) {
            if (i == insertAt)
                for (const FbxNode* node : m_output.live())
                    if (!m_output.originOf(node)) {
                        records.push_back(m_output.newModel(*node));
                        writeChildren(records.back(), *node);
                    }
            if (i == document.records.size())
                break;
            if (const auto found = byIndex.find(i); found != byIndex.end() && !m_output.isLive(found->second))
                continue;
            records.push_back(std::move(document.records[i]));
        }
        document.records = std::move(records);
    }

    // The model's Children list as the node's children are, kept as read
    // when they did not change.
    void writeChildren(FbxRecord& model, const FbxNode& node) const
    {
        std::vector<FbxValue> names;
        for (std::size_t i = 0; i < node.childCount(); ++i)
            names.push_back(FbxValue::string(m_output.modelName(*node.child(i))));
        // A missing list equals an empty one: a childless node whose model has no list is left
        // alone, and a list already holding these names in this order is not rewritten.
        const FbxRecord* read = fbxFindChild(model, kFbx5ChildrenName);
        if (read ? read->values == names : names.empty())
            return;
        if (names.empty()) {
            std::erase_if(model.children, [](const FbxRecord& child) { return child.name == kFbx5ChildrenName; });
            return;
        }
        model.hasChildList = true;
        fbxSetChild(model, kFbx5ChildrenName, std::move(names));
    }

    void writeFrameRate(FbxRecord& settings) const
    {
        // A mode with no 5.x text loses its frame rate record instead of keeping the old one,
        // which would state the wrong rate.
        settings.hasChildList = true;
        const std::string rate = fbx5FrameRateText(m_scene.timeMode());
        if (rate.empty())
            std::erase_if(settings.children, [](const FbxRecord& child) { return child.name == kFbx5FrameRateName; });
        else
            fbxSetChild(settings, kFbx5FrameRateName, {FbxValue::string(rate)});
    }

    FbxSceneOutput m_output;
    const FbxScene& m_scene;
    // Null when the scene has no origin or one of the other layout; every node then counts as new.
    const FbxSceneOrigin* m_origin;
};

} // namespace

FbxDocument FbxSceneWriter5::write(const FbxScene& scene, FbxForm form)
{
    // A scene read in the 6.x layout is written from what it models.
    const FbxSceneOrigin* origin =
        scene.m_origin && scene.m_origin->layout == FbxLayout::Fbx5 ? scene.m_origin.get() : nullptr;
    return FbxSceneOutput5(scene, origin).write(form);
}

} // namespace platform::fbx::detail
