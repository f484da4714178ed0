#include "fileio/formats/BVHIO.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/IOException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/PathUtils.h"
#include "base/core/xml/Element.h"
#include "fileio/HierachicalTMObject.h"
#include "fileio/IOVocabulary.h"
#include "fileio/MotionStore.h"
#include "fileio/MotionValueTransform.h"
#include "fileio/formats/BVHMotionWords.h"
#include "platform/os/FileReplace.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/TransformNode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <istream>
#include <limits>
#include <locale>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

struct BVHChannelName {
    const char* name;
    int type;
};

constexpr BVHChannelName kBVHChannelNames[] = {
    {"Xrotation", ChannelValue::kRotationX},    {"rx", ChannelValue::kRotationX},
    {"RX", ChannelValue::kRotationX},           {"Yrotation", ChannelValue::kRotationY},
    {"ry", ChannelValue::kRotationY},           {"RY", ChannelValue::kRotationY},
    {"Zrotation", ChannelValue::kRotationZ},    {"rz", ChannelValue::kRotationZ},
    {"RZ", ChannelValue::kRotationZ},           {"Xposition", ChannelValue::kTranslationX},
    {"tx", ChannelValue::kTranslationX},        {"TX", ChannelValue::kTranslationX},
    {"Yposition", ChannelValue::kTranslationY}, {"ty", ChannelValue::kTranslationY},
    {"TY", ChannelValue::kTranslationY},        {"Zposition", ChannelValue::kTranslationZ},
    {"tz", ChannelValue::kTranslationZ},        {"TZ", ChannelValue::kTranslationZ},
};

QX::Vector3 bvhWorldTranslation(QXData::RelationshipData& joint, FrameBufferIterator* cursor)
{
    const QX::Matrix4& world = joint.getWorldTM(cursor);
    return QX::Vector3(world(3, 0), world(3, 1), world(3, 2));
}

// A take's frames as the file's values: each joint's transform is made
// from its channels' values of the frame, as the import options and the
// joint's plan say, when the store is asked for it.
class BVHFrameTransform : public MotionValueTransform {
public:
    BVHFrameTransform(const IOOptions& options, std::size_t perFrame) : m_options(options), m_perFrame(perFrame) {}

    // The joint's channels start at the offset in each frame's values.
    void addJoint(const std::string& name, QXFileIO::ChannelPlan plan, std::size_t offset)
    {
        m_nodes.emplace(name, static_cast<int>(m_joints.size()));
        m_joints.push_back(Joint{std::move(plan), offset});
    }

    std::size_t valuesPerFrame() const override { return m_perFrame; }
    int nodeIndex(const std::string& name) const override
    {
        const auto found = m_nodes.find(name);
        return found == m_nodes.end() ? -1 : found->second;
    }
    QX::Matrix4 transform(int node, const float* frameValues) const override
    {
        const Joint& joint = m_joints[static_cast<std::size_t>(node)];
        return QXFileIO::channelTransform(joint.plan, m_options, frameValues + joint.offset);
    }

private:
    struct Joint {
        QXFileIO::ChannelPlan plan;
        std::size_t offset = 0;
    };
    // A copy: the options may change once the take is read.
    IOOptions m_options;
    std::size_t m_perFrame;
    std::vector<Joint> m_joints;
    std::unordered_map<std::string, int> m_nodes;
};


} // namespace
BVHIO::BVHIO()
{
    IOOptions& options = getImportOptions();
    options.scale = kDefaultScale;
    options.massScale = kDefaultMassScale;
    options.angleUnit = IOOptions::kAngleDegrees;
    options.distanceUnit = IOOptions::kDistanceInches;
    options.isYUp = true;
    setExportOptions(options);
    getExportOptions().exportUnboundedAngles = true;
    getNumberFormat().setFloatFormat(kFloatFormat);
    getNumberFormat().setIntFormat(kIntFormat);
}

void BVHIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.addElement(kKey));
}

void BVHIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

int BVHIO::channelIndex(const std::string& name)
{
    for (const BVHChannelName& entry : kBVHChannelNames)
        if (name == entry.name)
            return entry.type;
    return ChannelValue::kRotationX;
}

bool BVHIO::isChannelName(const std::string& word)
{
    for (const BVHChannelName& entry : kBVHChannelNames)
        if (word == entry.name)
            return true;
    return false;
}

bool BVHIO::isStructureWord(const std::string& word)
{
    for (const char* structure : {kRootWord, kJointWord, kEndWord, kOffsetWord, kChannelsWord, kOpenBrace,
                                  kCloseBrace, kMotionWord})
        if (word == structure)
            return true;
    return false;
}

std::string BVHIO::quoted(const std::string& word)
{
    return "\"" + word + "\"";
}

std::string BVHIO::endJointName(const std::string& jointName)
{
    const std::size_t marker = jointName.find(kJointNameMarker);
    const std::string stem = marker == std::string::npos ? jointName : jointName.substr(0, marker);
    return stem + kEndJointSuffix;
}

QXData::CharacterData& BVHIO::requireCharacter(const std::string& path) const
{
    QXData::CharacterData* character = getCharacter();
    if (!character)
        throw QXException("There is no character to read the BVH file " + path + " into.");
    return *character;
}

// --- Hierarchy ----------------------------------------------------------------

const BVHIO::Hierarchy* BVHIO::keptHierarchy(const std::string& path) const
{
    if (!m_hierarchy.known || m_hierarchy.path != path)
        return nullptr;
    FileStamp now;
    if (!FileStamp::of(path, now) || !(now == m_hierarchy.stamp))
        return nullptr;
    return &m_hierarchy;
}

bool BVHIO::ensureHierarchy(const std::string& path)
{
    if (keptHierarchy(path))
        return true;
    // Taken before the reading, so that a write during it leaves the kept
    // hierarchy older than the file and it is read again.
    FileStamp stamp;
    const bool stamped = FileStamp::of(path, stamp);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    parseHierarchy(in, path, stamped ? &stamp : nullptr);
    return true;
}

// --- Character import ---------------------------------------------------------

void BVHIO::loadCharacterFile(const std::string& path)
{
    // Read before the character is reset, so a missing file loses nothing.
    if (!ensureHierarchy(path))
        throw QXException(kCannotOpenText + path + "\n");
    buildCharacter(path);
}

void BVHIO::loadCharacter(std::istream& in, const std::string& path)
{
    parseHierarchy(in, path, nullptr);
    buildCharacter(path);
}

void BVHIO::buildCharacter(const std::string& path)
{
    QXData::CharacterData& character = requireCharacter(path);
    // A refused hierarchy leaves the character and the motion as they were.
    refuseFaultyHierarchy(path);
    getMotionStore().clear();
    character.reset();
    character.setName(IOVocabulary::kImportedCharacterName);
    character.setDisplayName(getFileBaseName(path) + IOVocabulary::kImportedDisplaySuffix);
    m_channels.clear();
    m_jointLines.clear();
    m_rootJoints.clear();

    if (!buildHierarchy(m_hierarchy))
        throw QXException(kCannotParseText + path + "\n");

    auto* root = dynamic_cast<QXData::RelationshipData*>(character.getRoot());
    std::vector<QXData::RelationshipData*> joints;
    root->collectSubtree(joints);
    for (QXData::RelationshipData* joint : joints) {
        QXData::RelationshipData* parent = joint->getParentJoint();
        if (!joint->getMetaBody0() && parent && parent->getMetaBody1())
            joint->setMetaBody0(parent->getMetaBody1());
    }

    // The offsets were placed in world axes; from here on each joint keeps
    // its transform relative to its parent, as the motion store, the
    // transfer and the export read it. Children first, while their
    // parents' world transforms still stand as placed.
    FrameBufferIterator* cursor = getImportRequest().cursor;
    for (QXData::RelationshipData* top : m_rootJoints) {
        std::vector<QXData::RelationshipData*> below;
        top->collectSubtree(below);
        below.push_back(top);
        for (QXData::RelationshipData* joint : below) {
            QX::Matrix4 relative;
            joint->getTM(relative, ObjectNode::ParentFrame, cursor);
            joint->getTMForBufferRef(cursor) = relative;
            joint->setRefFrameValue(ObjectNode::ParentFrame);
        }
    }
    MotionStore& store = getMotionStore();
    store.initFromCharacter(character);
    // A further root is no root joint of the character's own kind, so the
    // store leaves it out; its frames are kept beside the first root's.
    MotionStore::Frame& first = store.getFrame(0);
    for (std::size_t i = 1; i < m_rootJoints.size(); ++i) {
        auto node = std::make_unique<HierachicalTMObject>();
        MotionStore::mirrorJointTree(*node, *m_rootJoints[i]);
        first.emplace(m_rootJoints[i]->getName(), std::move(node));
    }
    character.updateTransforms(0);
}

bool BVHIO::buildHierarchy(const Hierarchy& hierarchy)
{
    QXData::CharacterData& character = *getCharacter();
    m_rootJoints.clear();
    reportMessage(kImportProgressText);
    for (const HierarchyItem& item : hierarchy.roots) {
        QXData::RelationshipData* joint = nullptr;
        if (m_rootJoints.empty()) {
            joint = dynamic_cast<QXData::RelationshipData*>(character.getRoot());
            if (!joint)
                return false;
            joint->setName(item.name);
            joint->setAddToFrameBuffer(true);
        } else {
            // A further root stands beside the character's root joint.
            auto further = std::make_unique<QXData::NullRelationshipData>();
            further->setName(item.name);
            further->setAddToFrameBuffer(true);
            joint = further.get();
            character.addTopLevelRelationship(std::move(further));
        }
        m_rootJoints.push_back(joint);
        m_jointLines[item.name] = item.line;
        if (!buildJoint(*joint, item))
            return false;
    }
    return !m_rootJoints.empty();
}

void BVHIO::setWorldTranslation(QXData::RelationshipData& joint, const QX::Vector3& translation)
{
    joint.setRefFrameValue(ObjectNode::WorldFrame);
    QX::Matrix4& tm = joint.getTMForBufferRef(getImportRequest().cursor);
    for (int axis = 0; axis < 3; ++axis)
        tm(3, axis) = translation[axis];
    tm(3, 3) = 1.0f;
    joint.setDirtyRecursive();
}

bool BVHIO::buildJoint(QXData::RelationshipData& joint, const HierarchyItem& item)
{
    QXData::CharacterData& character = *getCharacter();
    FrameBufferIterator* cursor = getImportRequest().cursor;
    bool hasChild = false;
    for (const HierarchyItem& part : item.body) {
        switch (part.kind) {
        case HierarchyItem::kOffset: {
            const QXData::RelationshipData* parent = joint.getParentJoint();
            const QX::Vector3 base =
                parent ? bvhWorldTranslation(*joint.getParentJoint(), cursor) : QX::Vector3(0.0f, 0.0f, 0.0f);
            setWorldTranslation(joint, base + getImportOptions().importLength(part.offset));
            break;
        }
        case HierarchyItem::kChannels:
            if (m_channels.find(joint.getName()))
                throw DuplicateNameException(kChannelListKind, joint.getName());
            m_channels.add(joint.getName(), Channels(part.channels), false);
            break;
        case HierarchyItem::kJoint: {
            hasChild = true;
            std::unique_ptr<QXData::SkeletalJointData> made = makeSkeletalJoint(kOrdinaryBone);
            made->setName(part.name);
            m_jointLines[part.name] = part.line;
            made->setCharacter(&character);
            // Read joints carry the file's motion into the frame buffer.
            made->setAddToFrameBuffer(true);
            QXData::RelationshipData& child = *made;
            // Refuses a taken name before the child is linked anywhere.
            character.addRelationship(std::move(made));
            child.createDefaultEffector();
            joint.addChildJoint(&child);
            if (!buildJoint(child, part))
                return false;
            const QX::Vector3 bone = bvhWorldTranslation(child, cursor) - bvhWorldTranslation(joint, cursor);
            if (joint.getNumChildJoints() == 1)
                addImportedBone(joint, bone, kOrdinaryBone);
            break;
        }
        case HierarchyItem::kEndSite:
            hasChild = true;
            buildEndSite(joint, part);
            break;
        }
    }
    if (!hasChild)
        addImportedBone(joint, QX::Vector3(0.0f, 0.0f, 0.0f), kOrdinaryBone);
    return true;
}

void BVHIO::buildEndSite(QXData::RelationshipData& joint, const HierarchyItem& item)
{
    QXData::CharacterData& character = *getCharacter();
    FrameBufferIterator* cursor = getImportRequest().cursor;
    auto made = std::make_unique<QXData::NullRelationshipData>();
    made->setName(endJointName(joint.getName()));
    made->setCharacter(&character);
    made->setAddToFrameBuffer(false);
    QXData::RelationshipData& end = *made;
    character.addRelationship(std::move(made));
    joint.addChildJoint(&end);

    for (const QX::Vector3& offset : item.endOffsets)
        setWorldTranslation(end, bvhWorldTranslation(joint, cursor) + getImportOptions().importLength(offset));
    const QX::Vector3 bone = bvhWorldTranslation(end, cursor) - bvhWorldTranslation(joint, cursor);
    if (joint.getNumChildJoints() == 1)
        addImportedBone(joint, bone, kOrdinaryBone);
}

// --- Motion import ------------------------------------------------------------

void BVHIO::loadMotionFile(const std::string& path)
{
    // The frames the check read of the file as it is now are taken as read.
    if (const Hierarchy* kept = keptHierarchy(path); kept && kept->checked.known && takeCheckedMotion())
        return;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw QXException(kMotionErrorText + std::string("Cannot open file ") + path + "\n");
    in.imbue(std::locale::classic());
    // The hierarchy kept of the file as it is now says where its frames
    // start; it was read already.
    const Hierarchy* kept = keptHierarchy(path);
    if (kept && kept->motionStart >= 0)
        in.seekg(kept->motionStart);
    else
        kept = nullptr;
    readMotion(in, path, kept ? kept->motionLine : kFileStart);
}

void BVHIO::reportMotionRange(std::int64_t frames)
{
    const IOOptions& options = getImportOptions();
    std::int64_t range = frames * kProgressStepsPerFrame;
    if (options.useRetargeting)
        range = frames * (options.retargetAccuracy + kProgressStepsPerFrame) +
                std::max<std::int64_t>(frames - 1, 0) * kRetargetStepWeight + kRetargetFrameWeight;
    reportRange(0, static_cast<int>(std::clamp<std::int64_t>(range, 0, std::numeric_limits<int>::max())));
    reportMessage(kImportProgressText);
}

std::vector<BVHIO::FrameJoint> BVHIO::frameJoints()
{
    std::vector<FrameJoint> order;
    for (QXData::RelationshipData* root : m_rootJoints)
        collectFrameJoints(*root, order);
    return order;
}

void BVHIO::readMotion(std::istream& in, const std::string& path, int motionLine)
{
    in.imbue(std::locale::classic());
    ++m_motionReads;
    BVHMotionWords words(in, path, std::max(motionLine, 1), motionLine != kFileStart);
    const BVHMotionWords::Header header = words.header();
    const std::int64_t frames = header.frames;
    reportMotionRange(frames);

    // The joints in the order a frame lists their values, each with what
    // turns its values into its transform, worked out once for all frames.
    std::vector<FrameJoint> order = frameJoints();
    std::size_t perFrame = 0;
    for (const FrameJoint& entry : order) {
        if (!entry.channels && frames > 0) {
            const auto known = m_jointLines.find(entry.joint->getName());
            throw BVHMotionWords::noChannelsFailure(entry.joint->getName(), known == m_jointLines.end() ? 0 : known->second,
                                       path);
        }
        if (entry.channels)
            perFrame += entry.channels->size();
    }
    // Frames that read nothing from the file would only repeat the rest
    // pose as often as the count says, however large it is.
    if (frames > 0 && perFrame == 0)
        throw words.failure("The frames have no channel values");

    // The values are kept as read, and go into the store only once every
    // frame has read: a refused file leaves the store as it was.
    std::vector<float> values;
    // Each value takes at least a digit and a blank: a count larger than the
    // file can hold reserves no more than it does.
    const std::size_t total = static_cast<std::size_t>(frames) * perFrame;
    values.reserve(std::min(total, BVHMotionWords::bytesLeft(in) / 2));
    const int firstKey = getMotionStore().getNumFrames();
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        const int key = firstKey + static_cast<int>(frame);
        for (std::size_t read = 0; read < perFrame; ++read)
            values.push_back(words.value(key, read, perFrame));
        reportPosition(key);
    }
    words.finish(frames);
    storeMotion(order, perFrame, header.frameTime, std::move(values));
}

bool BVHIO::takeCheckedMotion()
{
    CheckedFrames& checked = m_hierarchy.checked;
    std::vector<FrameJoint> order = frameJoints();
    std::size_t perFrame = 0;
    for (const FrameJoint& entry : order) {
        // The joints built are not those the check counted: the file is
        // read, and refused as it says.
        if (!entry.channels)
            return false;
        perFrame += entry.channels->size();
    }
    if (perFrame != checked.perFrame || checked.values.size() != static_cast<std::size_t>(checked.frames) * perFrame)
        return false;
    reportMotionRange(checked.frames);
    const int firstKey = getMotionStore().getNumFrames();
    for (std::int64_t frame = 0; frame < checked.frames; ++frame)
        reportPosition(firstKey + static_cast<int>(frame));
    // Taken once: the store holds them from here on.
    CheckedFrames taken = std::move(checked);
    checked = CheckedFrames();
    storeMotion(order, perFrame, taken.frameTime, std::move(taken.values));
    return true;
}

void BVHIO::storeMotion(std::vector<FrameJoint>& order, std::size_t perFrame, float frameTime,
                        std::vector<float> values)
{
    if (!values.empty()) {
        auto transform = std::make_shared<BVHFrameTransform>(getImportOptions(), perFrame);
        std::size_t offset = 0;
        for (FrameJoint& entry : order) {
            transform->addJoint(entry.joint->getName(), std::move(entry.plan), offset);
            offset += entry.channels->size();
        }
        // The channel lists hold the last frame's values, as they would had
        // every frame been read into them.
        const float* last = values.data() + values.size() - perFrame;
        for (FrameJoint& entry : order)
            for (ChannelValue& channel : *entry.channels)
                channel.value = *last++;
        getMotionStore().appendValueFrames(std::move(values), std::move(transform));
    }

    if (FrameBufferIterator* cursor = getImportRequest().cursor) {
        const float rate = 1.0f / frameTime;
        cursor->setFrameRate(std::isfinite(rate) && rate > 0.0f ? rate : kFallbackFrameRate);
    }
    transferMotion();
    transferFurtherRoots();
}

void BVHIO::transferFurtherRoots()
{
    // The transfer starts at the target's root joint and goes down; the
    // joints of further roots lie beside it, and take their frames here.
    QXData::CharacterData* target = getImportRequest().target;
    FrameBufferIterator* cursor = getImportRequest().cursor;
    const IOOptions& options = getImportOptions();
    if (!target || !cursor || m_rootJoints.size() < 2 || options.singleNode)
        return;
    if (!options.rootNodeName.empty() && target->getRoot() &&
        options.rootNodeName != target->getRoot()->getName())
        return;
    std::vector<QXData::StoredJoint*> joints;
    for (std::size_t i = 1; i < m_rootJoints.size(); ++i) {
        QXData::StoredJoint* further = target->findRelationship(m_rootJoints[i]->getName());
        if (!further)
            continue;
        joints.push_back(further);
        std::vector<QXData::StoredJoint*> below;
        further->collectSubtree(below);
        joints.insert(joints.end(), below.begin(), below.end());
    }
    const MotionStore& store = getMotionStore();
    const int frames = store.getNumFrames();
    if (joints.empty() || frames < 2)
        return;
    const int standing = cursor->getFrameNumber();
    for (int k = 1; k < frames && k < cursor->getNumFrames(); ++k) {
        cursor->goToFrame(k);
        for (QXData::StoredJoint* joint : joints)
            if (joint->keepsBufferedTM())
                joint->getTMForBufferRef(cursor) = store.getLocalTM(joint->getName(), k);
    }
    cursor->goToFrame(standing);
}

void BVHIO::collectFrameJoints(QXData::RelationshipData& joint, std::vector<FrameJoint>& order)
{
    // End sites carry no values; further roots do, and are read so that the
    // values after them stay in line.
    if (dynamic_cast<const QXData::NullRelationshipData*>(&joint) &&
        std::find(m_rootJoints.begin(), m_rootJoints.end(), &joint) == m_rootJoints.end())
        return;
    FrameJoint& entry = order.emplace_back();
    entry.joint = &joint;
    entry.channels = m_channels.find(joint.getName());
    if (entry.channels)
        entry.plan = makeChannelPlan(*entry.channels, joint, ChannelValue::kRotatingAxesFlag, nullptr);
    for (QXData::RelationshipData* child : joint.getChildJoints())
        collectFrameJoints(*child, order);
}

// --- Scan ---------------------------------------------------------------------

int BVHIO::scanFile(const std::string& path)
{
    fillNodeTree(ensureHierarchy(path) ? m_hierarchy : Hierarchy());
    return kScanDone;
}

void BVHIO::scan(std::istream& in)
{
    parseHierarchy(in, std::string(), nullptr);
    fillNodeTree(m_hierarchy);
}

void BVHIO::fillNodeTree(const Hierarchy& hierarchy)
{
    TransformNode& tree = getNodeTree();
    tree.reset();
    TransformNode local;
    for (const HierarchyItem& root : hierarchy.roots) {
        auto made = std::make_unique<TransformNode>();
        ObjectNode& node = *made;
        local.addChild(std::move(made));
        scanItem(node, root);
    }
    ObjectNode& top = hierarchy.roots.size() == 1 ? *local.getChildren().front() : local;
    tree.setName(top.getName());
    mirrorNodeTree(top, tree);
}

void BVHIO::scanItem(ObjectNode& node, const HierarchyItem& item)
{
    node.setName(item.name);
    for (const HierarchyItem& part : item.body) {
        if (part.kind != HierarchyItem::kJoint)
            continue;
        auto made = std::make_unique<TransformNode>();
        ObjectNode& child = *made;
        node.addChild(std::move(made));
        scanItem(child, part);
    }
}
