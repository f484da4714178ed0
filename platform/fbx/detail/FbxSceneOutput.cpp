/*
 * Turns a scene into the records of a document, starting from a copy of the document it was read
 * from, where there is one, and rewriting what differs from that origin. The constructor lists the
 * nodes under the root and refuses clashing names; startDocument then supplies the document,
 * writeModel and newModel fill the model records, and writeTakes the curves. Throughout, a null
 * origin means that nothing was read and everything is written. The indices held by the origin
 * count records as read, so new records go where they shift none of these, or the shift is
 * reckoned back.
 */
#include "platform/fbx/detail/FbxSceneOutput.h"

#include "platform/fbx/FbxMesh.h"
#include "platform/fbx/FbxNurbsSurface.h"
#include "platform/fbx/FbxScene.h"
#include "platform/fbx/FbxSkeleton.h"
#include "platform/fbx/detail/FbxAsciiFormat.h"
#include "platform/fbx/detail/FbxSceneFailure.h"
#include "platform/fbx/detail/FbxSceneOrigin.h"
#include "platform/fbx/detail/FbxSceneRecords.h"

#include <algorithm>
#include <map>

namespace platform::fbx::detail {

namespace {

// The two header versions and the creator go only into the header startDocument makes for a scene
// without an origin; a document that was read keeps its own header records.
constexpr std::int32_t kFbxHeaderVersion = 1003;
constexpr std::int32_t kFbx5HeaderVersion = 1002;
// Written by newModel alone, so a model record that was read keeps the version it came with.
constexpr std::int32_t kFbxModelVersion = 232;
constexpr std::int32_t kFbx5ModelVersion = 193;
constexpr double kFbxTakeModelVersion = 1.1;
constexpr std::int32_t kFbxKeyVersion = 4005;
constexpr std::int32_t kFbxGeometryVersion = 124;
constexpr std::int32_t kFbxTranslationLayer = 1;
constexpr std::int32_t kFbxRotationLayer = 2;
constexpr std::string_view kFbxCreatorName = "Creator";
constexpr std::string_view kFbxCreator = "kestrova";

// Carries a letter code as a one-byte value instead of as text. The cast goes through an unsigned
// byte so that the letter's bits are kept whether or not char is signed.
FbxValue keyLetter(char letter) { return FbxValue::booleanByte(static_cast<std::uint8_t>(letter)); }

// Picks the properties that writeModel gives their own name as type and the "A+" flags in 6.x; the
// other vectors are written as "Vector3D" with empty flags.
bool isLocalProperty(FbxVectorProperty which)
{
    return which == FbxVectorProperty::LclTranslation || which == FbxVectorProperty::LclRotation;
}

// The type text that stands second among a model record's values. The casts rely on kind() telling
// the attribute's real class. An attribute of kind Other gives back the type name it holds itself,
// so a type this code has no class for can still be written.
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

// Two absent attributes count as the same and an absent one differs from a present one; sameAs is
// reached only when both exist.
bool sameAttribute(const FbxNodeAttribute* a, const FbxNodeAttribute* b)
{
    if (!a || !b)
        return !a && !b;
    return a->sameAs(*b);
}

// Replaces the model's attribute records by those of the attribute.
void writeAttribute(FbxRecord& model, const FbxNodeAttribute* attribute)
{
    // Must list each record name the cases below can add. A name left out would survive the
    // erasing, and the model would then hold both the old record and the new one.
    static constexpr std::string_view kAttributeRecords[] = {
        kFbxTypeFlagsName, kFbxVerticesName, kFbxPolygonIndexName, kFbxGeometryVersionName, kFbxNurbsOrderName,
        kFbxDimensionsName, kFbxFormName,    kFbxPointsName,       kFbxFlipName};
    std::erase_if(model.children, [](const FbxRecord& child) {
        return std::find(std::begin(kAttributeRecords), std::end(kAttributeRecords), child.name) !=
               std::end(kAttributeRecords);
    });
    // Leaves exactly two values, the name and the type. A record with no values gets an empty name
    // first, since front() needs one to exist. For example, {name, "Mesh", extra} becomes {name,
    // new type}: the name stays and whatever stood after it is dropped.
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
        // The last corner is stored as -index - 1, which marks the end of the polygon and keeps
        // corner 0 distinguishable, as -0 could not. The quad 4, 5, 7, 6 is written as 4, 5, 7,
        // -7, and a last corner of 0 as -1.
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
        // In the order, dimensions and form records the u direction comes first and v second; the
        // flip record holds flipUV and then flipLinks, each as 1 or 0.
        add(kFbxNurbsOrderName, {FbxValue::int32Array({surface.u.order, surface.v.order})});
        add(kFbxDimensionsName,
            {FbxValue::int32Array({surface.u.controlPointCount, surface.v.controlPointCount})});
        add(kFbxFormName, {FbxValue::string(std::string(nurbsFormName(surface.u.type))),
                           FbxValue::string(std::string(nurbsFormName(surface.v.type)))});
        add(kFbxFlipName, {FbxValue::int32Array({surface.flipUV ? 1 : 0, surface.flipLinks ? 1 : 0})});
        // Four numbers for each point, the fourth being w, where a mesh writes three. No points
        // means no record, as with the mesh arrays.
        std::vector<double> points;
        for (const FbxVector4& point : surface.controlPoints)
            points.insert(points.end(), {point.x, point.y, point.z, point.w});
        if (!points.empty())
            add(kFbxPointsName, {FbxValue::float64Array(std::move(points))});
        return;
    }
    // Only the type name set above is written; such an attribute adds no records of its own.
    case FbxAttributeKind::Other:
        return;
    }
}

// The values of one key, in the order the format lists them, each handed
// to the visitor as it is made.
template <typename Visit>
void visitKeyValues(const FbxCurveKey& key, Visit&& visit)
{
    // Cubic stands for whatever is neither constant nor linear.
    char interpolation = kFbxKeyCubic;
    if (key.interpolation == FbxInterpolation::Constant)
        interpolation = kFbxKeyConstant;
    else if (key.interpolation == FbxInterpolation::Linear)
        interpolation = kFbxKeyLinear;
    // Twelve visits for each key, whatever its interpolation or tangent mode: a reader tells the
    // values apart by position alone, so none may be skipped even when it does not matter to the
    // key. Adding or removing one means changing kFbxValuesPerKey too.
    visit(FbxValue::int64(key.time.ticks()));
    visit(FbxValue::float64(key.value));
    visit(keyLetter(interpolation));
    visit(keyLetter(key.tangentMode == FbxTangentMode::User ? kFbxKeyTangentUser : kFbxKeyTangentAutomatic));
    visit(FbxValue::float64(key.data0));
    visit(FbxValue::float64(key.data1));
    visit(keyLetter(key.weighted ? kFbxKeyWeighted : kFbxKeyUnweighted));
    visit(FbxValue::float64(key.weight0));
    visit(FbxValue::float64(key.weight1));
    visit(keyLetter(kFbxKeyVelocity));
    visit(FbxValue::float64(key.velocity0));
    visit(FbxValue::float64(key.velocity1));
}

// A curve's keys, a dozen values each, made as the record is written. The
// keys are the curve's own, not a copy: a document is made from a scene
// only to be written at once (FbxScene::save), while the scene stands
// unchanged, and a long take's keys copied cost as much memory again.
class FbxKeyValues : public FbxValueSource {
public:
    explicit FbxKeyValues(const FbxCurve& curve) : m_curve(curve) {}
    // Reckoned from the key count without making a value, so it has to agree with what forEach
    // hands out: 3 keys are 36 values.
    std::size_t size() const override { return kFbxValuesPerKey * m_curve.keyCount(); }
    void forEach(const std::function<void(const FbxValue&)>& visit) const override
    {
        for (std::size_t i = 0; i < m_curve.keyCount(); ++i)
            visitKeyValues(*m_curve.key(i), visit);
    }

private:
    const FbxCurve& m_curve;
};

// Builds one channel with a record each for X, Y and Z, and the layer after them. Each axis is
// written even without keys, since its default value still counts. The key record points into the
// given curves, so these must outlive the record.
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
        // A curve without keys gets a key count of 0 and no key record at all.
        if (curve.keyCount() > 0) {
            FbxRecord& keys = curveRecord.children.emplace_back(std::string(kFbxKeyName));
            keys.madeValues = std::make_shared<FbxKeyValues>(curve);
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
    // The channel is looked up by its own first value, which therefore must be text, as
    // channelRecord makes it. Replacing in place keeps the order of the channels around it.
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
        // Points into model.children, so nothing may be added to that list from here on; the
        // channels below go into the transform's own list, which leaves the pointer good.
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

FbxRecord newTakeModel(const std::string& modelName, const FbxTakeNode& take)
{
    FbxRecord model(std::string(kFbxModelName), {FbxValue::string(modelName)});
    model.hasChildList = true;
    model.children.emplace_back(std::string(kFbxVersionRecordName), std::vector<FbxValue>{FbxValue::float64(kFbxTakeModelVersion)});
    writeTakeModel(model, take, nullptr);
    return model;
}

std::vector<FbxValue> timeSpanValues(const std::optional<FbxTimeSpan>& span)
{
    // Without a span the start and stop of a default FbxTimeSpan are written, so the record is
    // still there with two values.
    const FbxTimeSpan written = span.value_or(FbxTimeSpan{});
    // An array, as the ASCII form reads two numbers back.
    return {FbxValue::int64Array({written.start.ticks(), written.stop.ticks()})};
}

// Where each node's take stood when read: by take and model index.
using FbxReadTakes = std::map<std::pair<std::size_t, std::size_t>, std::pair<const FbxNode*, const FbxTakeOrigin*>>;

// Sets the values of an existing span record where it stands. A take without models gets a new one
// at the end, since the search then yields the end of the list.
void setTakeSpan(FbxRecord& take, std::string_view name, const std::optional<FbxTimeSpan>& span)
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

// Rebuilds the child list of one take. The first pass goes over the records present, the second
// adds nodes that have the take but no record in it, and the spans are renewed only if something
// changed. Without a read index no record can be matched to a node, so each node's take is written
// anew.
void writeOneTake(const FbxSceneOutput& output, FbxRecord& take, const std::string& takeName,
                  std::optional<std::size_t> readIndex, const FbxReadTakes& readTakes)
{
    bool changed = !readIndex;
    std::set<const FbxNode*> emitted;
    std::vector<FbxRecord> children;
    // j has to be the place of the record as read, as the lookup uses it. That is why the kept
    // records are moved to a second list instead of erasing from this one, which would shift the
    // later ones.
    for (std::size_t j = 0; j < take.children.size(); ++j) {
        FbxRecord& model = take.children[j];
        const auto found = readIndex ? readTakes.find({*readIndex, j}) : readTakes.end();
        // Not a model matched to a node when the file was read, such as a file name, a span or a
        // model of no known node: passed on unchanged.
        if (found == readTakes.end()) {
            children.push_back(std::move(model));
            continue;
        }
        const auto [node, origin] = found->second;
        // The node pointer dates from the reading, so it is first checked against the nodes now
        // under the root and only then asked for its take.
        const FbxTakeNode* current = output.isLive(node) ? node->take(takeName) : nullptr;
        if (!current) {
            changed = true; // removed
            continue;
        }
        // Keeps the second pass from adding this node again; both branches below put a record for
        // it in the list.
        emitted.insert(node);
        if (current->serial() != origin->serial) {
            // Removed and made again: nothing of the old one is kept.
            changed = true;
            children.push_back(newTakeModel(output.modelName(*node), *current));
            continue;
        }
        // Edits the record in place, so what it holds besides the changed channel is kept. If
        // neither channel changed, the record goes through as read.
        if (!(origin->translation == current->channel(FbxChannel::Translation)) ||
            !(origin->rotation == current->channel(FbxChannel::Rotation))) {
            changed = true;
            writeTakeModel(model, *current, origin);
        }
        children.push_back(std::move(model));
    }
    // Nodes that gained this take since the reading, or all that have it when the take is new.
    // They follow in the order of live(), after the records kept.
    for (const FbxNode* node : output.live())
        if (const FbxTakeNode* current = node->take(takeName); current && !emitted.count(node)) {
            changed = true;
            children.push_back(newTakeModel(output.modelName(*node), *current));
        }
    // Has to come before the spans are set, because setTakeSpan works on the take's own list,
    // whose records have been moved from until now.
    take.children = std::move(children);
    // An unchanged take keeps the spans the file gave, even where they differ from the extent of
    // its keys.
    if (!changed)
        return;
    // The union of the key spans of all live nodes with this take. Spans of 10 to 50 and 0 to 40
    // give 0 to 50; a node without keys adds nothing, and if none has keys the span stays empty.
    std::optional<FbxTimeSpan> span;
    for (const FbxNode* node : output.live())
        if (const FbxTakeNode* current = node->take(takeName))
            if (const std::optional<FbxTimeSpan> keys = current->keySpan()) {
                if (!span)
                    span = keys;
                span->start = std::min(span->start, keys->start);
                span->stop = std::max(span->stop, keys->stop);
            }
    // Each new record is put right before the first model, so the second call lands after the
    // first: file name, local time, reference time, models.
    setTakeSpan(take, kFbxLocalTimeName, span);
    setTakeSpan(take, kFbxReferenceTimeName, span);
}

} // namespace

FbxSceneOutput::FbxSceneOutput(const FbxScene& scene, const FbxSceneOrigin* origin, FbxLayout layout)
    : m_scene(scene), m_origin(origin), m_layout(layout)
{
    std::vector<const FbxNode*> pending;
    for (std::size_t i = scene.root().childCount(); i-- > 0;)
        pending.push_back(scene.root().child(i));
    // 6.x links the root's children to the root by its name.
    std::set<std::string> names;
    // Reserving the root's record name makes a node that bears it fail as a duplicate; its links
    // could not be told from the root's.
    if (layout == FbxLayout::Fbx6)
        names.insert(fbxModelRecordName(FbxScene::kRootName, layout));
    // Walks the tree depth first with its own stack. Children are pushed last to first so that the
    // first is popped first, which makes live() list each parent before its children and siblings
    // in scene order.
    while (!pending.empty()) {
        const FbxNode* node = pending.back();
        pending.pop_back();
        // Compares the names as the records hold them, as those are what the links use. The throw
        // leaves the constructor, so no output exists for a scene with clashing names.
        if (!names.insert(modelName(*node)).second)
            throw FbxSceneFailure{FbxErrorCode::NotRepresentable,
                                  "two nodes are named \"" + node->name() +
                                      "\"; the file links nodes by name, so names must differ"};
        m_live.push_back(node);
        m_isLive.insert(node);
        for (std::size_t i = node->childCount(); i-- > 0;)
            pending.push_back(node->child(i));
    }
}

// Copies the whole document that was read, so that records the scene does not model stay in and
// the origin's indices fit the copy. The form is set afterwards and may differ from the one read.
FbxDocument FbxSceneOutput::startDocument(FbxForm form) const
{
    FbxDocument document;
    if (m_origin) {
        document = m_origin->document;
    } else {
        const bool five = m_layout == FbxLayout::Fbx5;
        document.version = five ? FbxScene::kNewFileVersion5 : FbxScene::kNewFileVersion;
        document.records.push_back(FbxRecord(
            std::string(kFbxHeaderExtensionName), {},
            {FbxRecord("FBXHeaderVersion", {FbxValue::int32(five ? kFbx5HeaderVersion : kFbxHeaderVersion)}),
             FbxRecord(std::string(kFbxVersionName), {FbxValue::int32(static_cast<std::int32_t>(document.version))}),
             FbxRecord(std::string(kFbxCreatorName), {FbxValue::string(std::string(kFbxCreator))})}));
    }
    document.form = form;
    return document;
}

// Null when the scene has no origin or the node was not among those read, which writeModel takes
// as a node to write in full.
const FbxNodeOrigin* FbxSceneOutput::originOf(const FbxNode* node) const
{
    if (!m_origin)
        return nullptr;
    const auto found = m_origin->nodes.find(node);
    return found == m_origin->nodes.end() ? nullptr : &found->second;
}

std::string FbxSceneOutput::modelName(const FbxNode& node) const { return fbxModelRecordName(node.name(), m_layout); }

// Takes the index as a member pointer so that one function serves each optional index of the
// origin, and turns both a missing origin and a missing index into kFbxNoRecord, which topRecord
// understands.
std::size_t FbxSceneOutput::readIndex(std::optional<std::size_t> FbxSceneOrigin::*which) const
{
    return m_origin ? (m_origin->*which).value_or(kFbxNoRecord) : kFbxNoRecord;
}

// A new record goes to the end, so the indices of the records read stay right. The index must
// count the records of this same document.
FbxRecord& FbxSceneOutput::topRecord(FbxDocument& document, std::string_view name, std::size_t index)
{
    if (index != kFbxNoRecord)
        return document.records[index];
    FbxRecord made{std::string(name)};
    made.hasChildList = true;
    document.records.push_back(std::move(made));
    return document.records.back();
}

// Writes just the properties that differ from the origin. If only the local rotation changed, that
// one property is set and the rest of the record stays as read.
void FbxSceneOutput::writeModel(FbxRecord& model, const FbxNode& node, const FbxNodeOrigin* origin) const
{
    const bool six = m_layout == FbxLayout::Fbx6;
    for (std::size_t k = 0; k < kFbxVectorPropertyCount; ++k) {
        const auto which = static_cast<FbxVectorProperty>(k);
        // k serves as both the property and its place in the origin's vectors, so the two must
        // keep the same order.
        const FbxVector4 value = node.property(which);
        if (origin && origin->vectors[k] == value)
            continue;
        if (six) {
            const bool local = isLocalProperty(which);
            const std::string_view name = fbxVectorPropertyName(which);
            fbxSetProperty(model, name, local ? name : "Vector3D", local ? "A+" : "",
                           {FbxValue::float64(value.x), FbxValue::float64(value.y), FbxValue::float64(value.z)});
        } else if (const std::string_view name = fbx5VectorRecordName(which); !name.empty()) {
            fbxSetChild(model, name, {FbxValue::float64Array({value.x, value.y, value.z})});
        }
    }
    // 5.x files carry no pre- and post-rotation, nor the switch for them.
    if (six && (!origin || origin->rotationActive != node.rotationActive()))
        fbxSetProperty(model, kFbxRotationActiveName, "bool", "", {FbxValue::int32(node.rotationActive() ? 1 : 0)});
    // In 6.x visibility is a property holding 1.0 or 0.0, in 5.x a child record holding the
    // integer 1 or 0.
    if (!origin || origin->visible != node.visibility()) {
        if (six)
            fbxSetProperty(model, kFbxVisibilityName, kFbxVisibilityName, "A+",
                           {FbxValue::float64(node.visibility() ? 1.0 : 0.0)});
        else
            fbxSetChild(model, kFbxVisibilityName, {FbxValue::int32(node.visibility() ? 1 : 0)});
    }
    if (!origin || origin->shadingMode != node.shadingMode())
        fbxSetChild(model, kFbxShadingName,
                    {keyLetter(node.shadingMode() == FbxShadingMode::WireFrame ? kFbxShadingWireFrame
                                                                                : kFbxShadingHard)});
    // Compares contents, not pointers: an attribute replaced by an equal one leaves its records
    // untouched, including those this code would not write itself.
    if (!origin || !sameAttribute(origin->attribute.get(), node.attribute()))
        writeAttribute(model, node.attribute());
}

FbxRecord FbxSceneOutput::newModel(const FbxNode& node) const
{
    // The null type only fills the second place; with no origin, writeModel goes on to write the
    // type of the node's attribute over it.
    FbxRecord model(std::string(kFbxModelName),
                    {FbxValue::string(modelName(node)), FbxValue::string(std::string(kFbxNullType))});
    model.hasChildList = true;
    model.children.emplace_back(
        std::string(kFbxVersionRecordName),
        std::vector<FbxValue>{FbxValue::int32(m_layout == FbxLayout::Fbx5 ? kFbx5ModelVersion : kFbxModelVersion)});
    writeModel(model, node, nullptr);
    return model;
}

// True also when a takes record was read but the scene has no takes left, since that record then
// needs updating. With no origin the current take is compared with an empty name.
bool FbxSceneOutput::needsTakes() const
{
    const std::string_view readCurrent = m_origin ? std::string_view(m_origin->currentTake) : std::string_view();
    return readIndex(&FbxSceneOrigin::takesIndex) != kFbxNoRecord || !m_scene.takeNames().empty() ||
           m_scene.currentTakeName() != readCurrent;
}

void FbxSceneOutput::writeTakes(FbxRecord& takes) const
{
    takes.hasChildList = true;
    // Left alone when the name is as read. A missing record is put in front of the takes, which
    // moves them by one; the loop below makes up for this.
    if (!m_origin || m_origin->currentTake != m_scene.currentTakeName()) {
        if (FbxRecord* current = fbxFindChild(takes, kFbxCurrentTakeName))
            current->values = {FbxValue::string(m_scene.currentTakeName())};
        else
            takes.children.insert(takes.children.begin(),
                                  FbxRecord(std::string(kFbxCurrentTakeName),
                                            {FbxValue::string(m_scene.currentTakeName())}));
    }
    // Where each node's take stood when read.
    FbxReadTakes readTakes;
    // Turns the origin's lists by node into a lookup by place, as the takes are gone through by
    // record. The pointers lead into the origin, which stays unchanged meanwhile.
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
    // If the file had takes A and B but no current-take record, the list is now three long against
    // two read: the shift is 1, and A at place 1 is looked up as 0. With nothing put in front the
    // shift is 0.
    for (std::size_t i = shift; i < takes.children.size(); ++i) {
        FbxRecord& take = takes.children[i];
        // A record that is no take, or a take without a text name, stays as it is.
        const std::string* name = take.name == kFbxTakeName ? fbxTextValue(take, 0) : nullptr;
        if (!name)
            continue;
        const std::string takeName = *name;
        written.insert(takeName);
        writeOneTake(*this, take, takeName, i - shift, readTakes);
    }
    // Takes the file had no record for. A take named "Walk" gets the file name "Walk.tak", and its
    // models are made from the nodes that have it.
    for (const std::string& takeName : m_scene.takeNames()) {
        if (written.count(takeName))
            continue;
        FbxRecord take(std::string(kFbxTakeName), {FbxValue::string(takeName)});
        take.hasChildList = true;
        take.children.emplace_back("FileName", std::vector<FbxValue>{FbxValue::string(takeName + ".tak")});
        writeOneTake(*this, take, takeName, std::nullopt, readTakes);
        takes.children.push_back(std::move(take));
    }
}

} // namespace platform::fbx::detail
