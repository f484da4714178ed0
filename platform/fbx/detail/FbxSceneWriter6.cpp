#include "platform/fbx/detail/FbxSceneWriter6.h"

#include "platform/fbx/FbxMesh.h"
#include "platform/fbx/FbxNurbsSurface.h"
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/FbxSkeleton.h"
#include "platform/fbx/detail/FbxSceneFailure.h"
#include "platform/fbx/detail/FbxSceneOrigin.h"
#include "platform/fbx/detail/FbxSceneRecords.h"

#include <algorithm>
#include <map>
#include <set>

namespace platform::fbx::detail {

namespace {

constexpr std::int32_t kFbxHeaderVersion = 1003;
constexpr std::int32_t kFbxModelVersion = 232;
constexpr double kFbxTakeModelVersion = 1.1;
constexpr std::int32_t kFbxKeyVersion = 4005;
constexpr std::int32_t kFbxGeometryVersion = 124;
constexpr std::int32_t kFbxGlobalSettingsVersion = 1000;
constexpr std::int32_t kFbxTranslationLayer = 1;
constexpr std::int32_t kFbxRotationLayer = 2;
constexpr std::string_view kFbxCreatorName = "Creator";
constexpr std::string_view kFbxCreator = "kestrova";
constexpr std::size_t kFbxNoRecord = static_cast<std::size_t>(-1);

FbxValue keyLetter(char letter) { return FbxValue::booleanByte(static_cast<std::uint8_t>(letter)); }

std::string_view vectorPropertyName(FbxVectorProperty which)
{
    switch (which) {
    case FbxVectorProperty::LclTranslation:
        return "Lcl Translation";
    case FbxVectorProperty::LclRotation:
        return "Lcl Rotation";
    case FbxVectorProperty::RotationOffset:
        return "RotationOffset";
    case FbxVectorProperty::RotationPivot:
        return "RotationPivot";
    case FbxVectorProperty::PreRotation:
        return "PreRotation";
    case FbxVectorProperty::PostRotation:
        break;
    }
    return "PostRotation";
}

bool isLocalProperty(FbxVectorProperty which)
{
    return which == FbxVectorProperty::LclTranslation || which == FbxVectorProperty::LclRotation;
}

std::string_view modelType(const FbxNodeAttribute* attribute)
{
    if (!attribute)
        return kFbxNullType;
    switch (attribute->kind()) {
    case FbxAttributeKind::Skeleton:
        switch (static_cast<const FbxSkeleton*>(attribute)->skeletonType()) {
        case FbxSkeletonType::Root:
            return kFbxRootType;
        case FbxSkeletonType::Limb:
            return kFbxLimbType;
        case FbxSkeletonType::LimbNode:
            break;
        }
        return kFbxLimbNodeType;
    case FbxAttributeKind::Mesh:
        return kFbxMeshType;
    case FbxAttributeKind::NurbsSurface:
        return kFbxNurbsSurfaceType;
    case FbxAttributeKind::Other:
        break;
    }
    return static_cast<const FbxOtherAttribute*>(attribute)->typeName();
}

std::string_view nurbsFormName(FbxNurbsType type)
{
    switch (type) {
    case FbxNurbsType::Periodic:
        return kFbxFormPeriodic;
    case FbxNurbsType::Closed:
        return kFbxFormClosed;
    case FbxNurbsType::Open:
        break;
    }
    return kFbxFormOpen;
}

bool sameAttribute(const FbxNodeAttribute* a, const FbxNodeAttribute* b)
{
    if (!a || !b)
        return !a && !b;
    return a->sameAs(*b);
}

// Replaces the model's attribute records by those of the attribute.
void writeAttribute(FbxRecord& model, const FbxNodeAttribute* attribute)
{
    static constexpr std::string_view kAttributeRecords[] = {
        kFbxTypeFlagsName, kFbxVerticesName, kFbxPolygonIndexName, kFbxGeometryVersionName, kFbxNurbsOrderName,
        kFbxDimensionsName, kFbxFormName,    kFbxPointsName,       kFbxFlipName};
    std::erase_if(model.children, [](const FbxRecord& child) {
        return std::find(std::begin(kAttributeRecords), std::end(kAttributeRecords), child.name) !=
               std::end(kAttributeRecords);
    });
    if (model.values.size() < 2)
        model.values.resize(1, FbxValue::string(""));
    model.values.resize(1, model.values.front());
    model.values.push_back(FbxValue::string(std::string(modelType(attribute))));
    if (!attribute)
        return;
    model.hasChildList = true;
    auto add = [&model](std::string_view name, std::vector<FbxValue> values) {
        model.children.emplace_back(std::string(name), std::move(values));
    };
    switch (attribute->kind()) {
    case FbxAttributeKind::Skeleton:
        add(kFbxTypeFlagsName, {FbxValue::string(std::string(kFbxSkeletonFlag))});
        return;
    case FbxAttributeKind::Mesh: {
        const FbxMesh& mesh = static_cast<const FbxMesh&>(*attribute);
        std::vector<double> vertices;
        for (const FbxVector4& point : mesh.controlPoints())
            vertices.insert(vertices.end(), {point.x, point.y, point.z});
        std::vector<std::int32_t> indices;
        for (const FbxMesh::Quad& quad : mesh.polygons())
            indices.insert(indices.end(), {quad[0], quad[1], quad[2], -quad[3] - 1});
        // Empty arrays are left out: the ASCII form cannot tell them from no value.
        if (!vertices.empty())
            add(kFbxVerticesName, {FbxValue::float64Array(std::move(vertices))});
        if (!indices.empty())
            add(kFbxPolygonIndexName, {FbxValue::int32Array(std::move(indices))});
        add(kFbxGeometryVersionName, {FbxValue::int32(kFbxGeometryVersion)});
        return;
    }
    case FbxAttributeKind::NurbsSurface: {
        const FbxNurbsSurface& surface = static_cast<const FbxNurbsSurface&>(*attribute);
        add(kFbxNurbsOrderName, {FbxValue::int32Array({surface.u.order, surface.v.order})});
        add(kFbxDimensionsName,
            {FbxValue::int32Array({surface.u.controlPointCount, surface.v.controlPointCount})});
        add(kFbxFormName, {FbxValue::string(std::string(nurbsFormName(surface.u.type))),
                           FbxValue::string(std::string(nurbsFormName(surface.v.type)))});
        add(kFbxFlipName, {FbxValue::int32Array({surface.flipUV ? 1 : 0, surface.flipLinks ? 1 : 0})});
        std::vector<double> points;
        for (const FbxVector4& point : surface.controlPoints)
            points.insert(points.end(), {point.x, point.y, point.z, point.w});
        if (!points.empty())
            add(kFbxPointsName, {FbxValue::float64Array(std::move(points))});
        return;
    }
    case FbxAttributeKind::Other:
        return;
    }
}

// Writes the node's modelled values into its model record; with an origin,
// only those that changed since the file was read.
void writeModel(FbxRecord& model, const FbxNode& node, const FbxNodeOrigin* origin)
{
    for (std::size_t k = 0; k < 6; ++k) {
        const auto which = static_cast<FbxVectorProperty>(k);
        const FbxVector4 value = node.property(which);
        if (origin && origin->vectors[k] == value)
            continue;
        const bool local = isLocalProperty(which);
        const std::string_view name = vectorPropertyName(which);
        fbxSetProperty(model, name, local ? name : "Vector3D", local ? "A+" : "",
                       {FbxValue::float64(value.x), FbxValue::float64(value.y), FbxValue::float64(value.z)});
    }
    if (!origin || origin->rotationActive != node.rotationActive())
        fbxSetProperty(model, "RotationActive", "bool", "", {FbxValue::int32(node.rotationActive() ? 1 : 0)});
    if (!origin || origin->visible != node.visibility())
        fbxSetProperty(model, "Visibility", "Visibility", "A+", {FbxValue::float64(node.visibility() ? 1.0 : 0.0)});
    if (!origin || origin->shadingMode != node.shadingMode())
        fbxSetChild(model, kFbxShadingName,
                    {keyLetter(node.shadingMode() == FbxShadingMode::WireFrame ? kFbxShadingWireFrame
                                                                                : kFbxShadingHard)});
    if (!origin || !sameAttribute(origin->attribute.get(), node.attribute()))
        writeAttribute(model, node.attribute());
}

FbxRecord newModel(const FbxNode& node)
{
    FbxRecord model(std::string(kFbxModelName),
                    {FbxValue::string(fbxModelRecordName(node.name())), FbxValue::string(std::string(kFbxNullType))});
    model.hasChildList = true;
    model.children.emplace_back("Version", std::vector<FbxValue>{FbxValue::int32(kFbxModelVersion)});
    writeModel(model, node, nullptr);
    return model;
}

void appendKey(std::vector<FbxValue>& values, const FbxCurveKey& key)
{
    char interpolation = kFbxKeyCubic;
    if (key.interpolation == FbxInterpolation::Constant)
        interpolation = kFbxKeyConstant;
    else if (key.interpolation == FbxInterpolation::Linear)
        interpolation = kFbxKeyLinear;
    values.insert(values.end(),
                  {FbxValue::int64(key.time.ticks()), FbxValue::float64(key.value), keyLetter(interpolation),
                   keyLetter(key.tangentMode == FbxTangentMode::User ? kFbxKeyTangentUser : kFbxKeyTangentAutomatic),
                   FbxValue::float64(key.data0), FbxValue::float64(key.data1),
                   keyLetter(key.weighted ? kFbxKeyWeighted : kFbxKeyUnweighted), FbxValue::float64(key.weight0),
                   FbxValue::float64(key.weight1), keyLetter(kFbxKeyVelocity), FbxValue::float64(key.velocity0),
                   FbxValue::float64(key.velocity1)});
}

FbxRecord channelRecord(std::string_view name, const FbxCurveNode& curves, std::int32_t layer)
{
    FbxRecord channel(std::string(kFbxChannelName), {FbxValue::string(std::string(name))});
    channel.hasChildList = true;
    static constexpr std::pair<FbxAxis, std::string_view> kWrittenAxes[] = {
        {FbxAxis::X, "X"}, {FbxAxis::Y, "Y"}, {FbxAxis::Z, "Z"}};
    for (const auto& [axis, axisName] : kWrittenAxes) {
        const FbxCurve& curve = curves.curve(axis);
        FbxRecord curveRecord(std::string(kFbxChannelName), {FbxValue::string(std::string(axisName))});
        curveRecord.hasChildList = true;
        curveRecord.children.emplace_back(std::string(kFbxDefaultName),
                                          std::vector<FbxValue>{FbxValue::float64(curve.defaultValue())});
        curveRecord.children.emplace_back("KeyVer", std::vector<FbxValue>{FbxValue::int32(kFbxKeyVersion)});
        curveRecord.children.emplace_back(
            std::string(kFbxKeyCountName),
            std::vector<FbxValue>{FbxValue::int32(static_cast<std::int32_t>(curve.keyCount()))});
        if (curve.keyCount() > 0) {
            std::vector<FbxValue> keys;
            for (const FbxCurveKey& key : curve.keys())
                appendKey(keys, key);
            curveRecord.children.emplace_back(std::string(kFbxKeyName), std::move(keys));
        }
        channel.children.push_back(std::move(curveRecord));
    }
    channel.children.emplace_back("LayerType", std::vector<FbxValue>{FbxValue::int32(layer)});
    return channel;
}

// Puts the channel in place of the one of that name, or at the end.
void replaceChannel(FbxRecord& transform, FbxRecord channel)
{
    transform.hasChildList = true;
    if (FbxRecord* old = fbxFindChild(transform, kFbxChannelName, *fbxTextValue(channel, 0)))
        *old = std::move(channel);
    else
        transform.children.push_back(std::move(channel));
}

// Writes the take's curves into a take's model record; with an origin, only
// the channels that changed since the file was read.
void writeTakeModel(FbxRecord& model, const FbxTakeNode& take, const FbxTakeOrigin* origin)
{
    model.hasChildList = true;
    FbxRecord* transform = fbxFindChild(model, kFbxChannelName, kFbxTransformChannel);
    if (!transform) {
        model.children.emplace_back(std::string(kFbxChannelName),
                                    std::vector<FbxValue>{FbxValue::string(std::string(kFbxTransformChannel))});
        transform = &model.children.back();
        transform->hasChildList = true;
    }
    const FbxCurveNode& translation = take.channel(FbxChannel::Translation);
    const FbxCurveNode& rotation = take.channel(FbxChannel::Rotation);
    if (!origin || !(origin->translation == translation))
        replaceChannel(*transform, channelRecord(kFbxTranslationChannel, translation, kFbxTranslationLayer));
    if (!origin || !(origin->rotation == rotation))
        replaceChannel(*transform, channelRecord(kFbxRotationChannel, rotation, kFbxRotationLayer));
}

FbxRecord newTakeModel(const FbxNode& node, const FbxTakeNode& take)
{
    FbxRecord model(std::string(kFbxModelName), {FbxValue::string(fbxModelRecordName(node.name()))});
    model.hasChildList = true;
    model.children.emplace_back("Version", std::vector<FbxValue>{FbxValue::float64(kFbxTakeModelVersion)});
    writeTakeModel(model, take, nullptr);
    return model;
}

std::vector<FbxValue> timeSpanValues(const std::optional<FbxTimeSpan>& span)
{
    const FbxTimeSpan written = span.value_or(FbxTimeSpan{});
    // An array, as the ASCII form reads two numbers back.
    return {FbxValue::int64Array({written.start.ticks(), written.stop.ticks()})};
}

FbxRecord connectRecord(const FbxNode& node)
{
    const FbxNode& parent = *node.parent();
    const std::string parentName =
        parent.parent() ? fbxModelRecordName(parent.name()) : fbxModelRecordName(FbxScene::kRootName);
    return FbxRecord(std::string(kFbxConnectName),
                     {FbxValue::string(std::string(kFbxObjectLink)), FbxValue::string(fbxModelRecordName(node.name())),
                      FbxValue::string(parentName)});
}

class FbxSceneOutput {
public:
    FbxSceneOutput(const FbxScene& scene, const FbxSceneOrigin* origin) : m_scene(scene), m_origin(origin)
    {
        // Every node under the root, depth first, parents before children.
        std::vector<const FbxNode*> pending;
        for (std::size_t i = scene.root().childCount(); i-- > 0;)
            pending.push_back(scene.root().child(i));
        std::set<std::string> names{fbxModelRecordName(FbxScene::kRootName)};
        while (!pending.empty()) {
            const FbxNode* node = pending.back();
            pending.pop_back();
            if (!names.insert(fbxModelRecordName(node->name())).second)
                throw FbxSceneFailure{FbxErrorCode::NotRepresentable,
                                      "two nodes are named \"" + node->name() +
                                          "\"; the file links nodes by name, so names must differ"};
            m_live.push_back(node);
            m_isLive.insert(node);
            for (std::size_t i = node->childCount(); i-- > 0;)
                pending.push_back(node->child(i));
        }
    }

    FbxDocument write(FbxForm form)
    {
        FbxDocument document;
        if (m_origin) {
            document = m_origin->document;
        } else {
            document.version = FbxScene::kNewFileVersion;
            document.records.push_back(FbxRecord(
                "FBXHeaderExtension", {},
                {FbxRecord("FBXHeaderVersion", {FbxValue::int32(kFbxHeaderVersion)}),
                 FbxRecord("FBXVersion", {FbxValue::int32(static_cast<std::int32_t>(FbxScene::kNewFileVersion))}),
                 FbxRecord(std::string(kFbxCreatorName), {FbxValue::string(std::string(kFbxCreator))})}));
        }
        document.form = form;
        // A record the file lacks is made only when something goes in it, so
        // a loaded file nobody changed is written as read.
        const std::size_t objectsIndex = readIndex(&FbxSceneOrigin::objectsIndex);
        const std::size_t connectionsIndex = readIndex(&FbxSceneOrigin::connectionsIndex);
        const std::size_t takesIndex = readIndex(&FbxSceneOrigin::takesIndex);
        const bool newSettings =
            (!m_origin || !m_origin->globalSettingsIndex) && m_scene.timeMode() != FbxTimeMode::Default;
        if (objectsIndex != kFbxNoRecord || !m_live.empty() || newSettings)
            writeObjects(topRecord(document, kFbxObjectsName, objectsIndex));
        if (connectionsIndex != kFbxNoRecord || std::any_of(m_live.begin(), m_live.end(), [this](const FbxNode* n) { return moved(n); }))
            writeConnections(topRecord(document, kFbxConnectionsName, connectionsIndex));
        const std::string_view readCurrent = m_origin ? std::string_view(m_origin->currentTake) : std::string_view();
        if (takesIndex != kFbxNoRecord || !m_scene.takeNames().empty() || m_scene.currentTakeName() != readCurrent)
            writeTakes(topRecord(document, kFbxTakesName, takesIndex));
        return document;
    }

private:
    std::size_t readIndex(std::optional<std::size_t> FbxSceneOrigin::*which) const
    {
        return m_origin ? (m_origin->*which).value_or(kFbxNoRecord) : kFbxNoRecord;
    }

    static FbxRecord& topRecord(FbxDocument& document, std::string_view name, std::size_t index)
    {
        if (index != kFbxNoRecord)
            return document.records[index];
        FbxRecord made{std::string(name)};
        made.hasChildList = true;
        document.records.push_back(std::move(made));
        return document.records.back();
    }

    const FbxNodeOrigin* originOf(const FbxNode* node) const
    {
        if (!m_origin)
            return nullptr;
        const auto found = m_origin->nodes.find(node);
        return found == m_origin->nodes.end() ? nullptr : &found->second;
    }

    // Whether the node's connection differs from the file's (or it has none).
    bool moved(const FbxNode* node) const
    {
        const FbxNodeOrigin* origin = originOf(node);
        return !origin || !m_isLive.count(node) || origin->parent != node->parent();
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
                if (!m_isLive.count(found->second))
                    continue; // taken out of the hierarchy
                writeModel(object, *found->second, originOf(found->second));
            } else if (m_origin && m_origin->globalSettingsIndex == i && m_origin->timeMode != m_scene.timeMode()) {
                writeTimeMode(object);
            }
            children.push_back(std::move(object));
        }
        for (const FbxNode* node : m_live)
            if (!originOf(node))
                children.push_back(newModel(*node));
        if ((!m_origin || !m_origin->globalSettingsIndex) && m_scene.timeMode() != FbxTimeMode::Default) {
            FbxRecord settings(std::string(kFbxGlobalSettingsName),
                               {}, {FbxRecord("Version", {FbxValue::int32(kFbxGlobalSettingsVersion)})});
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

    void writeConnections(FbxRecord& connections)
    {
        std::map<std::string, const FbxNode*> originByName;
        if (m_origin)
            for (const auto& [node, origin] : m_origin->nodes)
                originByName[fbxModelRecordName(node->name())] = node;
        std::erase_if(connections.children, [&](const FbxRecord& connect) {
            const std::string* kind = fbxTextValue(connect, 0);
            const std::string* child = fbxTextValue(connect, 1);
            if (connect.name != kFbxConnectName || !kind || *kind != kFbxObjectLink || !child)
                return false;
            const auto found = originByName.find(*child);
            return found != originByName.end() && moved(found->second);
        });
        for (const FbxNode* node : m_live)
            if (moved(node))
                connections.children.push_back(connectRecord(*node));
        connections.hasChildList = true;
    }

    void writeTakes(FbxRecord& takes)
    {
        takes.hasChildList = true;
        if (!m_origin || m_origin->currentTake != m_scene.currentTakeName()) {
            if (FbxRecord* current = fbxFindChild(takes, kFbxCurrentTakeName))
                current->values = {FbxValue::string(m_scene.currentTakeName())};
            else
                takes.children.insert(takes.children.begin(),
                                      FbxRecord(std::string(kFbxCurrentTakeName),
                                                {FbxValue::string(m_scene.currentTakeName())}));
        }
        // Where each node's take stood when read.
        std::map<std::pair<std::size_t, std::size_t>, std::pair<const FbxNode*, const FbxTakeOrigin*>> readTakes;
        if (m_origin)
            for (const auto& [node, origin] : m_origin->nodes)
                for (const FbxTakeOrigin& take : origin.takes)
                    readTakes[{take.takeIndex, take.modelIndex}] = {node, &take};
        std::set<std::string> written;
        // The Current record may have been put in front: take indices of the
        // origin count the records as read.
        const std::size_t shift = takes.children.size() -
                                  (m_origin && m_origin->takesIndex
                                       ? m_origin->document.records[*m_origin->takesIndex].children.size()
                                       : takes.children.size());
        for (std::size_t i = shift; i < takes.children.size(); ++i) {
            FbxRecord& take = takes.children[i];
            const std::string* name = take.name == kFbxTakeName ? fbxTextValue(take, 0) : nullptr;
            if (!name)
                continue;
            const std::string takeName = *name;
            written.insert(takeName);
            writeTake(take, takeName, i - shift, readTakes);
        }
        for (const std::string& takeName : m_scene.takeNames()) {
            if (written.count(takeName))
                continue;
            FbxRecord take(std::string(kFbxTakeName), {FbxValue::string(takeName)});
            take.hasChildList = true;
            take.children.emplace_back("FileName", std::vector<FbxValue>{FbxValue::string(takeName + ".tak")});
            writeTake(take, takeName, std::nullopt, readTakes);
            takes.children.push_back(std::move(take));
        }
    }

    void writeTake(FbxRecord& take, const std::string& takeName, std::optional<std::size_t> readIndex,
                   const std::map<std::pair<std::size_t, std::size_t>,
                                  std::pair<const FbxNode*, const FbxTakeOrigin*>>& readTakes)
    {
        bool changed = !readIndex;
        std::set<const FbxNode*> emitted;
        std::vector<FbxRecord> children;
        for (std::size_t j = 0; j < take.children.size(); ++j) {
            FbxRecord& model = take.children[j];
            const auto found = readIndex ? readTakes.find({*readIndex, j}) : readTakes.end();
            if (found == readTakes.end()) {
                children.push_back(std::move(model));
                continue;
            }
            const auto [node, origin] = found->second;
            const FbxTakeNode* current = m_isLive.count(node) ? node->take(takeName) : nullptr;
            if (!current) {
                changed = true; // removed
                continue;
            }
            emitted.insert(node);
            if (current->serial() != origin->serial) {
                // Removed and made again: nothing of the old one is kept.
                changed = true;
                children.push_back(newTakeModel(*node, *current));
                continue;
            }
            if (!(origin->translation == current->channel(FbxChannel::Translation)) ||
                !(origin->rotation == current->channel(FbxChannel::Rotation))) {
                changed = true;
                writeTakeModel(model, *current, origin);
            }
            children.push_back(std::move(model));
        }
        for (const FbxNode* node : m_live)
            if (const FbxTakeNode* current = node->take(takeName); current && !emitted.count(node)) {
                changed = true;
                children.push_back(newTakeModel(*node, *current));
            }
        take.children = std::move(children);
        if (!changed)
            return;
        std::optional<FbxTimeSpan> span;
        for (const FbxNode* node : m_live)
            if (const FbxTakeNode* current = node->take(takeName))
                if (const std::optional<FbxTimeSpan> keys = current->keySpan()) {
                    if (!span)
                        span = keys;
                    span->start = std::min(span->start, keys->start);
                    span->stop = std::max(span->stop, keys->stop);
                }
        setSpan(take, kFbxLocalTimeName, span);
        setSpan(take, kFbxReferenceTimeName, span);
    }

    static void setSpan(FbxRecord& take, std::string_view name, const std::optional<FbxTimeSpan>& span)
    {
        if (FbxRecord* record = fbxFindChild(take, name)) {
            record->values = timeSpanValues(span);
            return;
        }
        // New records go before the models, where the format has them.
        const auto firstModel = std::find_if(take.children.begin(), take.children.end(),
                                             [](const FbxRecord& child) { return child.name == kFbxModelName; });
        take.children.insert(firstModel, FbxRecord(std::string(name), timeSpanValues(span)));
    }

    const FbxScene& m_scene;
    const FbxSceneOrigin* m_origin;
    std::vector<const FbxNode*> m_live;
    std::set<const FbxNode*> m_isLive;
};

} // namespace

FbxDocument FbxSceneWriter6::write(const FbxScene& scene, FbxForm form)
{
    return FbxSceneOutput(scene, scene.m_origin.get()).write(form);
}

} // namespace platform::fbx::detail
