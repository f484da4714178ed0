/*
 * Turns a scene into a 6.x document, with models under Objects and the hierarchy as links under
 * Connections. The static write picks the origin to start from and hands over to a one-use
 * FbxSceneOutput6, which fills Objects, then Connections, then the takes. What was read is matched
 * to nodes by record index in Objects and by model name in Connections. Definitions comes last,
 * because it counts what Objects finally holds and may be inserted in front of it.
 */
#include "platform/fbx/detail/FbxSceneWriter6.h"

#include "platform/fbx/FbxScene.h"
#include "platform/fbx/detail/FbxSceneOrigin.h"
#include "platform/fbx/detail/FbxSceneOutput.h"
#include "platform/fbx/detail/FbxSceneRecords.h"

#include <algorithm>
#include <limits>
#include <map>

namespace platform::fbx::detail {

namespace {

// These versions go into records made here; GlobalSettings and Definitions records that were read
// keep their own.
constexpr std::int32_t kFbxGlobalSettingsVersion = 1000;
constexpr std::int32_t kFbxDefinitionsVersion = 100;

// What a Count record of the file says; a missing, negative or outlandish
// one counts nothing.
std::int64_t countIn(const FbxRecord* count)
{
    if (!count || count->values.empty())
        return 0;
    // A value that is not an integer counts as 0 as well. The 32-bit ceiling keeps the 64-bit sums
    // built from these counts far from overflow.
    const std::int64_t n = count->values.front().integer().value_or(0);
    return n >= 0 && n <= std::numeric_limits<std::int32_t>::max() ? n : 0;
}

// A Count record made to say n, in the integer type it had.
void setCount(FbxRecord& owner, std::int64_t n)
{
    FbxRecord* count = fbxFindChild(owner, kFbxCountName);
    if (count && !count->values.empty() && count->values.front().integer() == n)
        return; // as the file has it
    // The type has to be looked up before fbxSetChild replaces the values. A missing count, or one
    // of a type other than Int64, becomes Int32.
    const bool wide = count && !count->values.empty() && count->values.front().type() == FbxValueType::Int64;
    fbxSetChild(owner, kFbxCountName,
                {wide ? FbxValue::int64(n) : FbxValue::int32(static_cast<std::int32_t>(n))});
}

// Definitions counts the objects of each type in Objects (by record name)
// and all of them; it stands before Objects. A file's own Definitions keeps
// its order and whatever its total counted beyond its types; types no
// longer among the objects go, new ones follow.
void writeDefinitions(FbxDocument& document)
{
    const std::optional<std::size_t> objectsAt = fbxTopRecordIndex(document, kFbxObjectsName);
    if (!objectsAt)
        return;
    // A vector rather than a map, so that types new to Definitions are written in the order they
    // first appear in Objects.
    std::vector<std::pair<std::string, std::int64_t>> counts;
    for (const FbxRecord& object : document.records[*objectsAt].children) {
        auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == object.name; });
        if (found == counts.end())
            counts.emplace_back(object.name, 1);
        else
            ++found->second;
    }
    std::optional<std::size_t> definitionsAt = fbxTopRecordIndex(document, kFbxDefinitionsName);
    if (!definitionsAt) {
        // With no Definitions and no objects there is nothing to count, so none is made.
        if (counts.empty())
            return;
        FbxRecord made(std::string(kFbxDefinitionsName), {},
                       {FbxRecord(std::string(kFbxVersionRecordName), {FbxValue::int32(kFbxDefinitionsVersion)}),
                        FbxRecord(std::string(kFbxCountName), {FbxValue::int32(0)})});
        // Takes the place of Objects, which moves one further on; objectsAt names Definitions from
        // here. The counts hold copies of the names, so moving the records does not disturb them.
        document.records.insert(document.records.begin() + static_cast<std::ptrdiff_t>(*objectsAt), std::move(made));
        definitionsAt = *objectsAt;
    }
    FbxRecord& definitions = document.records[*definitionsAt];
    // Starts as the file's total and loses each listed type's old count, leaving what the total
    // held besides them. With a total of 5, Model 3 and GlobalSettings 1, 1 is left over; if
    // Objects now has 4 models and 1 settings record, the new total is 5 + 1 = 6.
    std::int64_t beyondTypes = countIn(fbxFindChild(definitions, kFbxCountName));
    std::int64_t total = 0;
    std::vector<FbxRecord> children;
    for (FbxRecord& child : definitions.children) {
        if (child.name == kFbxObjectTypeName) {
            // Subtracted before the entry may be dropped, so the count of a vanished or repeated
            // type does not live on in the total.
            beyondTypes -= countIn(fbxFindChild(child, kFbxCountName));
            const std::string* type = fbxTextValue(child, 0);
            const auto found = type ? std::find_if(counts.begin(), counts.end(),
                                                   [&](const auto& c) { return c.first == *type; })
                                    : counts.end();
            if (found == counts.end() || found->second == 0)
                continue; // none of that type any more, or listed twice
            setCount(child, found->second);
            total += found->second;
            // The zero does two jobs: a second entry for this type is dropped above, and the loop
            // below does not add the type again.
            found->second = 0; // counted
        }
        children.push_back(std::move(child));
    }
    for (const auto& [type, n] : counts)
        if (n > 0) {
            FbxRecord count(std::string(kFbxCountName), {FbxValue::int32(static_cast<std::int32_t>(n))});
            children.push_back(FbxRecord(std::string(kFbxObjectTypeName), {FbxValue::string(type)}, {count}));
            total += n;
        }
    definitions.children = std::move(children);
    definitions.hasChildList = true;
    // Entries that add up to more than the file's total make beyondTypes negative; it is then
    // taken as 0, so the total is never less than the objects counted.
    setCount(definitions, total + std::max<std::int64_t>(0, beyondTypes));
}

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
        // Default needs no record, so a scene in that mode without GlobalSettings gets none. The
        // same test in writeObjects adds the record.
        const bool newSettings =
            (!m_origin || !m_origin->globalSettingsIndex) && m_scene.timeMode() != FbxTimeMode::Default;
        if (objectsIndex != kFbxNoRecord || !live.empty() || newSettings)
            writeObjects(FbxSceneOutput::topRecord(document, kFbxObjectsName, objectsIndex));
        // Testing live nodes is enough here: without a Connections record there are no links of
        // removed nodes to take out.
        if (connectionsIndex != kFbxNoRecord ||
            std::any_of(live.begin(), live.end(), [this](const FbxNode* n) { return moved(n); }))
            writeConnections(FbxSceneOutput::topRecord(document, kFbxConnectionsName, connectionsIndex));
        if (m_output.needsTakes())
            m_output.writeTakes(FbxSceneOutput::topRecord(document, kFbxTakesName, takesIndex));
        // Last: it goes in before Objects, which moves the records after it.
        writeDefinitions(document);
        return document;
    }

private:
    // Whether the node's connection differs from the file's (or it has none).
    bool moved(const FbxNode* node) const
    {
        const FbxNodeOrigin* origin = m_output.originOf(node);
        // True for new nodes, for those taken out of the hierarchy and for those under another
        // parent. A node moved away and back again compares equal and keeps its link as read.
        return !origin || !m_output.isLive(node) || origin->parent != node->parent();
    }

    void writeObjects(FbxRecord& objects)
    {
        std::map<std::size_t, const FbxNode*> byIndex;
        if (m_origin)
            for (const auto& [node, origin] : m_origin->nodes)
                byIndex[origin.objectIndex] = node;
        // Kept records are gathered in a second list, so i stays the position as read, which is
        // what the origin's indices refer to, even after earlier models were skipped.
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
        // New models follow everything that was kept, so the order of the file's own objects does
        // not change.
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

    // Serves both a GlobalSettings record that was read and one just made; the mode is stored as
    // its file number, not as text.
    void writeTimeMode(FbxRecord& settings) const
    {
        fbxSetProperty(settings, kFbxTimeModeProperty, "enum", "",
                       {FbxValue::int32(static_cast<std::int32_t>(fbxFileTimeMode(m_scene.timeMode())))});
    }

    FbxRecord connectRecord(const FbxNode& node) const
    {
        // The node must have a parent, so the root itself may not be passed in.
        const FbxNode& parent = *node.parent();
        // A parent without a parent of its own is the root, which is linked by its fixed name
        // instead of modelName.
        const std::string parentName = parent.parent() ? m_output.modelName(parent)
                                                       : fbxModelRecordName(FbxScene::kRootName, FbxLayout::Fbx6);
        return FbxRecord(std::string(kFbxConnectName),
                         {FbxValue::string(std::string(kFbxObjectLink)), FbxValue::string(m_output.modelName(node)),
                          FbxValue::string(parentName)});
    }

    void writeConnections(FbxRecord& connections)
    {
        // Links name their ends by text, so nodes that were read are found through their model
        // names. New nodes are left out, as none of the file's links belongs to them.
        std::map<std::string, const FbxNode*> originByName;
        if (m_origin)
            for (const auto& [node, origin] : m_origin->nodes)
                originByName[m_output.modelName(*node)] = node;
        // Old links go before new ones are added, so a node moved from A to B does not end up
        // linked to both. A node out of the hierarchy loses its links here and gets none below,
        // because it is not live.
        std::erase_if(connections.children, [&](const FbxRecord& connect) {
            const std::string* kind = fbxTextValue(connect, 0);
            const std::string* child = fbxTextValue(connect, 1);
            // Links of other kinds, and records that are no links, stay as read.
            if (connect.name != kFbxConnectName || !kind || *kind != kFbxObjectLink || !child)
                return false;
            // A child name that matches no node that was read, such as that of an object the scene
            // does not model, keeps its link.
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

// Passing a null origin makes FbxSceneOutput6 treat every node as new, and all of Objects and
// Connections is built from the scene.
FbxDocument FbxSceneWriter6::write(const FbxScene& scene, FbxForm form)
{
    // A scene read in the 5.x layout is written from what it models.
    const FbxSceneOrigin* origin =
        scene.m_origin && scene.m_origin->layout == FbxLayout::Fbx6 ? scene.m_origin.get() : nullptr;
    return FbxSceneOutput6(scene, origin).write(form);
}

} // namespace platform::fbx::detail
