#include "platform/fbx/detail/FbxSceneWriter6.h"

#include "platform/fbx/FbxScene.h"
#include "platform/fbx/detail/FbxSceneOrigin.h"
#include "platform/fbx/detail/FbxSceneOutput.h"
#include "platform/fbx/detail/FbxSceneRecords.h"

#include <algorithm>
#include <map>

namespace platform::fbx::detail {

namespace {

constexpr std::int32_t kFbxGlobalSettingsVersion = 1000;

class FbxSceneOutput6 {
public:
    FbxSceneOutput6(const FbxScene& scene, const FbxSceneOrigin* origin)
        : m_output(scene, origin, FbxLayout::Fbx6), m_scene(scene), m_origin(origin)
    {
    }

    FbxDocument write(FbxForm form)
    {
        FbxDocument document = m_output.startDocument(form);
        // A record the file lacks is made only when something goes in it, so
        // a loaded file nobody changed is written as read.
        const std::size_t objectsIndex = m_output.readIndex(&FbxSceneOrigin::objectsIndex);
        const std::size_t connectionsIndex = m_output.readIndex(&FbxSceneOrigin::connectionsIndex);
        const std::size_t takesIndex = m_output.readIndex(&FbxSceneOrigin::takesIndex);
        const std::vector<const FbxNode*>& live = m_output.live();
        const bool newSettings =
            (!m_origin || !m_origin->globalSettingsIndex) && m_scene.timeMode() != FbxTimeMode::Default;
        if (objectsIndex != kFbxNoRecord || !live.empty() || newSettings)
            writeObjects(FbxSceneOutput::topRecord(document, kFbxObjectsName, objectsIndex));
        if (connectionsIndex != kFbxNoRecord ||
            std::any_of(live.begin(), live.end(), [this](const FbxNode* n) { return moved(n); }))
            writeConnections(FbxSceneOutput::topRecord(document, kFbxConnectionsName, connectionsIndex));
        if (m_output.needsTakes())
            m_output.writeTakes(FbxSceneOutput::topRecord(document, kFbxTakesName, takesIndex));
        return document;
    }

private:
    // Whether the node's connection differs from the file's (or it has none).
    bool moved(const FbxNode* node) const
    {
        const FbxNodeOrigin* origin = m_output.originOf(node);
        return !origin || !m_output.isLive(node) || origin->parent != node->parent();
    }

    void writeObjects(FbxRecord& objects)
    {
        std::map<std::size_t, const FbxNode*> byIndex;
        if (m_origin)
            for (const auto& [node, origin] : m_origin->nodes)
                byIndex[origin.objectIndex] = node;
        std::vector<FbxRecord> children;
        for (std::size_t i = 0; i < objects.children.size(); ++i) {
            FbxRecord& object = objects.children[i];
            if (const auto found = byIndex.find(i); found != byIndex.end()) {
                if (!m_output.isLive(found->second))
                    continue; // taken out of the hierarchy
                m_output.writeModel(object, *found->second, m_output.originOf(found->second));
            } else if (m_origin && m_origin->globalSettingsIndex == i && m_origin->timeMode != m_scene.timeMode()) {
                writeTimeMode(object);
            }
            children.push_back(std::move(object));
        }
        for (const FbxNode* node : m_output.live())
            if (!m_output.originOf(node))
                children.push_back(m_output.newModel(*node));
        if ((!m_origin || !m_origin->globalSettingsIndex) && m_scene.timeMode() != FbxTimeMode::Default) {
            FbxRecord settings(std::string(kFbxGlobalSettingsName), {},
                               {FbxRecord(std::string(kFbxVersionRecordName),
                                          {FbxValue::int32(kFbxGlobalSettingsVersion)})});
            writeTimeMode(settings);
            children.push_back(std::move(settings));
        }
        objects.children = std::move(children);
        objects.hasChildList = true;
    }

    void writeTimeMode(FbxRecord& settings) const
    {
        fbxSetProperty(settings, kFbxTimeModeProperty, "enum", "",
                       {FbxValue::int32(static_cast<std::int32_t>(fbxFileTimeMode(m_scene.timeMode())))});
    }

    FbxRecord connectRecord(const FbxNode& node) const
    {
        const FbxNode& parent = *node.parent();
        const std::string parentName = parent.parent() ? m_output.modelName(parent)
                                                       : fbxModelRecordName(FbxScene::kRootName, FbxLayout::Fbx6);
        return FbxRecord(std::string(kFbxConnectName),
                         {FbxValue::string(std::string(kFbxObjectLink)), FbxValue::string(m_output.modelName(node)),
                          FbxValue::string(parentName)});
    }

    void writeConnections(FbxRecord& connections)
    {
        std::map<std::string, const FbxNode*> originByName;
        if (m_origin)
            for (const auto& [node, origin] : m_origin->nodes)
                originByName[m_output.modelName(*node)] = node;
        std::erase_if(connections.children, [&](const FbxRecord& connect) {
            const std::string* kind = fbxTextValue(connect, 0);
            const std::string* child = fbxTextValue(connect, 1);
            if (connect.name != kFbxConnectName || !kind || *kind != kFbxObjectLink || !child)
                return false;
            const auto found = originByName.find(*child);
            return found != originByName.end() && moved(found->second);
        });
        for (const FbxNode* node : m_output.live())
            if (moved(node))
                connections.children.push_back(connectRecord(*node));
        connections.hasChildList = true;
    }

    FbxSceneOutput m_output;
    const FbxScene& m_scene;
    const FbxSceneOrigin* m_origin;
};

} // namespace

FbxDocument FbxSceneWriter6::write(const FbxScene& scene, FbxForm form)
{
    // A scene read in the 5.x layout is written from what it models.
    const FbxSceneOrigin* origin =
        scene.m_origin && scene.m_origin->layout == FbxLayout::Fbx6 ? scene.m_origin.get() : nullptr;
    return FbxSceneOutput6(scene, origin).write(form);
}

} // namespace platform::fbx::detail
