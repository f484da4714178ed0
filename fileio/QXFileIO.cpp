/*
 * Gives importers and exporters their common machinery, above all the conversion between a file's
 * channel values and joint transforms. On import, makeChannelPlan works out what depends on the
 * node and the channel types, planTransform puts the values in, and the result goes into the
 * motion store. On export, getChannelsFromNodeTM goes the other way and can pass the angles
 * through makeAnglesContinuous. That step compares with the previous call's angles, so frames must
 * be exported in order. Its table is keyed by joint addresses and has to be rebuilt whenever the
 * character's joints are replaced.
 */
#include "fileio/QXFileIO.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/FileUtils.h"
#include "base/math/EulerOrder.h"
#include "base/math/Matrix3.h"
#include "fileio/IOVocabulary.h"
#include "platform/os/TempFile.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/RigManager.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/ProgressClient.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The record's place in the table sorted by address.
template <typename Table>
auto angleRecordPosition(Table& table, const QXData::StoredJoint* joint)
{
    // std::less orders pointers to unrelated objects consistently, which a plain "<" does not
    // guarantee and the binary search depends on.
    return std::lower_bound(table.begin(), table.end(), joint, [](const auto& entry, const QXData::StoredJoint* key) {
        return std::less<const QXData::StoredJoint*>()(entry.first, key);
    });
}

void addAngleRecords(std::vector<std::pair<const QXData::StoredJoint*, AngleContinuityRecord>>& table,
                     QXData::StoredJoint& joint)
{
    // Inserting at the position found keeps the table sorted while the joints arrive in tree
    // order. The position is not used after the insert, which may move the entries.
    const auto position = angleRecordPosition(table, &joint);
    if (position != table.end() && position->first == &joint)
        throw DuplicateNameException("AngleContinuityRecord", joint.getName());
    table.insert(position, {&joint, AngleContinuityRecord()});
    for (int i = 0; i < joint.getNumChildJoints(); ++i)
        if (QXData::StoredJoint* child = joint.getChildJoint(i))
            addAngleRecords(table, *child);
}

// A reference character read for the rig lists; null when there is no such
// file or it cannot be read, which the lists show as having no rigs.
std::unique_ptr<QXData::CharacterData> loadReferenceCharacter(const std::string& path)
{
    if (path.empty() || !fileExists(path))
        return nullptr;
    auto character = std::make_unique<QXData::CharacterData>();
    try {
        character->load(path);
    } catch (const QXException&) {
        // An unreadable reference only leaves its rigs out of the lists.
        return nullptr;
    }
    return character;
}

// Removes the temporary file on every way out.
class RemoveFileOnExit {
public:
    explicit RemoveFileOnExit(std::filesystem::path path) : m_path(std::move(path)) {}
    ~RemoveFileOnExit()
    {
        // The overload with an error code does not throw for a file that cannot be removed; an
        // exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    RemoveFileOnExit(const RemoveFileOnExit&) = delete;
    RemoveFileOnExit& operator=(const RemoveFileOnExit&) = delete;

private:
    std::filesystem::path m_path;
};

// Overwrites a secret before its memory is let go.
void wipe(std::string& text)
{
    // The characters are overwritten while the string still spans them, since clear() only sets
    // the length to 0.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

// The axis letters of channel types 0-2.
constexpr char kChannelAxisLetters[] = {'X', 'Y', 'Z'};
constexpr int kEulerOrderCount = 12;

// A full turn as the continuity table counts turns, and its single-precision
// step.
constexpr double kFullTurn = 6.283185307179586;
constexpr double kHalfTurn = 3.141592653589793;
constexpr float kFullTurnStep = 6.2831854820251465f;

// Euler angles about static axes unless the flags ask for rotating ones.
bool usesStaticAxes(int flags)
{
    return (flags & ChannelValue::kRotatingAxesFlag) == 0;
}

QX::Matrix4 upAxisTurn()
{
    QX::Matrix4 turn;
    turn.setToRotationX(QXFileIO::kUpAxisTurn);
    return turn;
}

} // namespace

bool QXFileIO::unregisterFormat(const std::string& key)
{
    // Both removals run before their results are joined. Written as one "||" expression, a
    // description found would keep the class from being removed.
    const bool described = FileFormatCatalog::getInstance().remove(key);
    const bool made = ClassFactory<FileIOInterface>::getInstance().unregisterClass(key);
    return described || made;
}

FileDialogOffers QXFileIO::getDialogOffers() const
{
    // typeid(*this) names the object's actual class, so a derived format finds its own description
    // through this inherited method.
    const FileFormatDescription* registered = FileFormatCatalog::getInstance().findByClass(typeid(*this));
    return registered ? registered->dialogs : FileDialogOffers{};
}

// Members are listed by hand, so a new one starts with its default in a copy until it is added
// here. The preselected nodes stay out because they point into the source's tree, not into the
// copied one. The angle records can be copied as they are: both objects share the character whose
// joints are the keys.
QXFileIO::QXFileIO(const QXFileIO& other)
    : FileIOInterface(other),
      LoadableFromXML(other),
      GlobalHelpers::PasswordableClass(other),
      m_extraText(other.m_extraText),
      m_password(other.m_password),
      m_nodeTree(other.m_nodeTree),
      m_numberFormat(other.m_numberFormat),
      m_character(other.m_character),
      m_referenceCharacter(other.m_referenceCharacter),
      m_canApplyMotion(other.m_canApplyMotion),
      m_motionStore(other.m_motionStore),
      m_angleContinuity(other.m_angleContinuity),
      m_rigTypeNames(other.m_rigTypeNames),
      m_rigGroupNames(other.m_rigGroupNames)
{
}

QXFileIO::~QXFileIO()
{
    wipe(m_password);
}

void QXFileIO::loadFromElement(AdvXMLParser::Element& element)
{
    loadOptions(element);
}

AdvXMLParser::Element& QXFileIO::saveToElement(AdvXMLParser::Element& element)
{
    saveOptions(element);
    return element;
}

int QXFileIO::scanFile(const std::string&)
{
    return kNothingToScan;
}

void QXFileIO::releaseScanData()
{
    // The pointers lead into the tree, so they are dropped before its nodes are.
    m_preselectedNodes.clear();
    m_nodeTree.reset();
}

int QXFileIO::getFrameRates(int rate, std::vector<float>& rates)
{
    constexpr float kWholeTolerance = 1e-6f;
    const float r = static_cast<float>(rate);
    // Half the rate, rounded, is the last divisor tried. For 30 that is 15, and the rates added
    // are 30, 15, 10, 6, 5, 3 and 2; 30 / 4 = 7.5 is passed over. For 25 it is 13, which gives 25
    // and 5. A rate of 0 adds nothing.
    const int divisors = static_cast<int>(std::floor(r * 0.5f + 0.5f));
    for (int d = 1; d <= divisors; ++d) {
        // The quotient is a float, so one within the tolerance of a whole number, on either side,
        // is taken as that number.
        const float q = r / static_cast<float>(d);
        if (std::fabs(q - std::ceil(q)) < kWholeTolerance)
            rates.push_back(std::ceil(q));
        else if (std::fabs(q - std::floor(q)) < kWholeTolerance)
            rates.push_back(std::floor(q));
    }
    return kNoPreselectedRate;
}

void QXFileIO::setPassword(const std::string& password)
{
    // The old password is wiped before the new one is copied in, so the argument must not be a
    // reference to m_password itself.
    wipe(m_password);
    m_password = password;
}

void QXFileIO::clearPassword()
{
    wipe(m_password);
}

void QXFileIO::setCharacter(QXData::CharacterData* character)
{
    m_character = character;
    // This also drops the turns counted so far, even when the same character is set again, so it
    // must not happen between the frames of one export.
    buildAngleContinuityTable(character);
}

void QXFileIO::borrowCharacters(const QXFileIO& owner)
{
    const ImportRequest& lent = owner.getImportRequest();
    // The request is lent before the character is set. A newly lent target becomes the character
    // through makeTargetState, and the owner's character, which may be another one, has to win.
    setImportRequest(getImportRequest().withTarget(lent.target).withCursor(lent.cursor));
    setCharacter(owner.getCharacter());
}

void QXFileIO::buildAngleContinuityTable(const QXData::CharacterData* character)
{
    m_angleContinuity.clear();
    if (character && character->getRoot())
        addAngleRecords(m_angleContinuity, *character->getRoot());
}

AngleContinuityRecord* QXFileIO::findAngleContinuityRecord(const QXData::StoredJoint* joint)
{
    const auto position = angleRecordPosition(m_angleContinuity, joint);
    // The search gives the first entry not sorted before the joint, which may belong to another
    // joint, hence the comparison. The pointer returned leads into the vector and is invalid once
    // the table is rebuilt.
    return position != m_angleContinuity.end() && position->first == joint ? &position->second : nullptr;
}

void QXFileIO::updateRigTypeNames(const std::string& referenceFile)
{
    // The single entry is set before the early return, so the names of an earlier file do not stay
    // in the list.
    m_rigTypeNames.assign(1, QXData::RigManager::kNotApplicable);
    if (!m_character)
        return;
    if (std::unique_ptr<QXData::CharacterData> reference = loadReferenceCharacter(referenceFile))
        m_character->getRigManager().listRigFiles(m_rigTypeNames, m_character, reference.get());
}

void QXFileIO::updateRigGroupNames(const std::string& rigType)
{
    m_rigGroupNames.clear();
    if (m_character)
        QXData::RigManager::getRigGroupNames(m_rigGroupNames, rigType, m_character);
}

void QXFileIO::updateRigGroupNamesFromFile(const std::string& rigType, const std::string& referenceFile)
{
    m_rigGroupNames.clear();
    std::unique_ptr<QXData::CharacterData> reference = loadReferenceCharacter(referenceFile);
    // The reference may be null here, when the file is missing or unreadable, and is passed on as
    // such; updateRigGroupNames skips the call without a character.
    QXData::RigManager::getRigGroupNames(m_rigGroupNames, rigType, reference.get());
}

std::string QXFileIO::resolveName(const std::string& name) const
{
    if (!m_referenceCharacter)
        return name;
    // The exact match comes first, so that of two joints whose names differ only in letter case
    // the one actually named is found.
    if (QXData::StoredJoint* joint = m_referenceCharacter->findRelationship(name))
        return joint->getName();
    if (QXData::StoredJoint* joint = m_referenceCharacter->findRelationshipNoCase(name))
        return joint->getName();
    // Without the marker, find gives npos and substr keeps the whole name, so the last lookup
    // simply repeats the one before and the name comes back unchanged.
    const std::string cut = name.substr(0, name.find(IOVocabulary::kFBXNameMarker));
    if (QXData::StoredJoint* joint = m_referenceCharacter->findRelationshipNoCase(cut))
        return joint->getName();
    return cut;
}

bool QXFileIO::isHiddenNode(const ObjectNode* node)
{
    return node && !node->isPublished();
}

void QXFileIO::mirrorNodeTree(const ObjectNode& source, ObjectNode& parent)
{
    for (ObjectNode* child : source.getChildren()) {
        auto mirrored = std::make_unique<TransformNode>();
        mirrored->setName(child->getName());
        // The reference is taken before the move, which leaves the pointer empty; the node itself
        // stays where it is, and the recursion fills it under its new parent.
        ObjectNode& added = *mirrored;
        parent.addChild(std::move(mirrored));
        mirrorNodeTree(*child, added);
    }
}

void QXFileIO::requireRecordedMotion(const std::string& path, const char* formatName, ExportNeeds needs) const
{
    const std::string start = std::string("The ") + formatName + " file " + path + kNotWrittenText;
    const QXData::CharacterData* character = getCharacter();
    // A character without a root is treated like no character at all. Past this check a root
    // proves there is a character, which the message about missing joints relies on.
    const QXData::StoredJoint* root = character ? character->getRoot() : nullptr;
    if (!root)
        throw QXException(start + kNoCharacterToWrite);
    if (needs == ExportNeeds::JointsAndRecorded && root->getNumChildJoints() == 0)
        throw QXException(start + "the character \"" + character->getDisplayName() + "\"" + kNoJointsToWrite);
    // Frame 0 holds the pose before the first step: recorded frames follow.
    const FrameBufferIterator* cursor = getExportRequest().cursor;
    if (!cursor || cursor->getNumFrames() < 2)
        throw QXException(start + kNothingRecorded);
}

void QXFileIO::roundTripCharacter()
{
    if (!m_character)
        return;
    // A file of its own, readable by this user only: a fixed name in a
    // shared folder would be overwritten by another running import.
    const std::string folder = getTempDirectory();
    // An empty folder name skips the file creation and leaves the path empty, so both failures end
    // in the one exception below.
    const std::filesystem::path path =
        folder.empty() ? std::filesystem::path() : platform::os::createUniqueFile(folder, kRoundTripPrefix, kRoundTripSuffix);
    if (path.empty())
        throw IOException("ERROR: Could not create a temporary character file in " + folder);
    // Set up before the save, so that the file is removed even when the save or the load throws.
    RemoveFileOnExit removal(path);
    m_character->save(path.string());
    // Read into the emptied character: read over itself it would meet its
    // own joints' names again and refuse them.
    m_character->reset();
    m_character->load(path.string());
    // The records were keyed by the joints just replaced.
    buildAngleContinuityTable(m_character);
}

void QXFileIO::reportStep()
{
    if (ProgressClient* client = getProgressClient())
        client->step();
}

void QXFileIO::reportPosition(int position)
{
    if (ProgressClient* client = getProgressClient())
        client->setPosition(position);
}

void QXFileIO::reportRange(int min, int max)
{
    if (ProgressClient* client = getProgressClient())
        client->setRange(min, max);
}

void QXFileIO::reportMessage(const std::string& text)
{
    if (ProgressClient* client = getProgressClient())
        client->setText(text);
}

void QXFileIO::reportAdvance(int amount, const std::string& text)
{
    if (ProgressClient* client = getProgressClient())
        client->advance(amount, text);
}

int QXFileIO::eulerIndexOfAxis(int orderIndex, int axis)
{
    const std::string letters = QX::eulerOrderName(QX::eulerOrderFromIndex(orderIndex, true));
    // The range is checked before the axis is used as an index into the letters; an axis outside
    // 0-2 answers place 0.
    if (axis < 0 || axis >= AngleContinuityRecord::kAxisCount)
        return 0;
    // With the letters "ZXY", axis 0 (X) is at place 1. With "XYX", axis 2 (Z) is not found and
    // gets place 2, that of the second X.
    const std::size_t found = letters.find(kChannelAxisLetters[axis]);
    if (found != std::string::npos)
        return static_cast<int>(found);
    // The order leaves the axis out (it repeats its first letter): the
    // axis takes the repeated letter's place.
    return static_cast<int>(letters.rfind(letters.front()));
}

int QXFileIO::rotationOrderOfChannels(const std::vector<ChannelValue>& channels)
{
    std::string letters;
    // The letters follow the order of the list, with translations passed over: rotation channels
    // given as Z, X, Y make "ZXY". The type itself indexes the letter table.
    for (const ChannelValue& channel : channels)
        if (ChannelValue::isRotation(channel.type))
            letters += kChannelAxisLetters[channel.type];
    const std::string name = QX::eulerOrderName(parseEulerOrder(letters, true));
    // Orders are compared by their static-axes names, the same ones eulerIndexOfAxis reads its
    // places from. A name that none of the indexes gives falls back to 0.
    for (int index = 0; index < kEulerOrderCount; ++index)
        if (QX::eulerOrderName(QX::eulerOrderFromIndex(index, true)) == name)
            return index;
    return 0;
}

namespace {

// The transform of a plan's channels, each given as its type and value.
template <typename ChannelAt>
QX::Matrix4 planTransform(const QXFileIO::ChannelPlan& plan, const IOOptions& options, std::size_t count,
                          ChannelAt channelAt)
{
    // Translations without a channel keep the value of the plan's base. The angles start at 0
    // instead, so a rotation axis without a channel enters the Euler triple as 0.
    QX::Matrix4 tm = plan.base;
    QX::Vector3 angles(0.0f, 0.0f, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        const auto [type, value] = channelAt(i);
        if (ChannelValue::isRotation(type))
            angles[plan.anglePlaces[i]] = options.importAngle(value);
        else if (ChannelValue::isTranslation(type))
            tm(3, type - ChannelValue::kTranslationX) = options.importLength(value);
    }
    tm.setRotationEulers(plan.eulerOrder, angles);
    // These steps undo those of getChannelsFromNodeTM in reverse. The export turns the up axis and
    // then takes the offset out; here the offset goes in first and the up-axis turn comes out
    // after it. Matrix products depend on their order, so the steps cannot be swapped.
    if (plan.offsetPose)
        tm.preRotate(plan.offsetRotation);
    if (plan.turnUp)
        tm.multiplyInverse(upAxisTurn());
    if (plan.intoCharacterFrame)
        tm.multiplyInverse(plan.characterTM);
    return tm;
}

} // namespace

QXFileIO::ChannelPlan QXFileIO::makeChannelPlan(const std::vector<ChannelValue>& channels, QXData::StoredJoint& node,
                                                int flags, TransformNode* parent)
{
    ChannelPlan plan;
    plan.offsetPose = (flags & ChannelValue::kOffsetPoseFlag) != 0;
    // An offset pose does not start from the node's transform, because that pose, or the parent's,
    // comes in later through offsetRotation.
    plan.base = plan.offsetPose ? QX::Matrix4() : node.getLocalTM();
    const int order = rotationOrderOfChannels(channels);
    // The index depends on the channel order alone; the flags then choose whether the same index
    // means static or rotating axes.
    plan.eulerOrder = QX::eulerOrderFromIndex(order, usesStaticAxes(flags));
    plan.anglePlaces.reserve(channels.size());
    plan.types.reserve(channels.size());
    for (const ChannelValue& channel : channels)
        plan.types.push_back(channel.type);
    // Translations get -1 to keep the places parallel to the channels; planTransform reads a place
    // for rotations only, so the -1 is never used as an index.
    for (const ChannelValue& channel : channels)
        plan.anglePlaces.push_back(ChannelValue::isRotation(channel.type) ? eulerIndexOfAxis(order, channel.type) : -1);
    if (plan.offsetPose)
        plan.offsetRotation = parent ? parent->getLocalTM() : node.getLocalTM();
    if (node.isRootJoint()) {
        const IOOptions& options = getImportOptions();
        plan.turnUp = !options.isYUp;
        plan.intoCharacterFrame = options.refFrame == ObjectNode::WorldFrame && getImportRequest().target;
        // Read once, at the cursor's position when the plan is made. Moving the cursor later does
        // not change a plan already in use.
        if (plan.intoCharacterFrame)
            plan.characterTM = getImportRequest().target->getTMForBuffer(getImportRequest().cursor);
    }
    return plan;
}

QX::Matrix4 QXFileIO::channelTransform(const ChannelPlan& plan, const std::vector<ChannelValue>& channels)
{
    // The channels must be as many as the plan was made from, and in the same order, because their
    // index also picks the place in the Euler triple.
    return planTransform(plan, getImportOptions(), channels.size(),
                         [&](std::size_t i) { return std::pair(channels[i].type, channels[i].value); });
}

QX::Matrix4 QXFileIO::channelTransform(const ChannelPlan& plan, const IOOptions& options, const float* values)
{
    // The values must hold at least as many floats as the plan has types; the array carries no
    // length to check against.
    return planTransform(plan, options, plan.types.size(),
                         [&](std::size_t i) { return std::pair(plan.types[i], values[i]); });
}

void QXFileIO::setNodeTMFromChannels(const std::vector<ChannelValue>& channels, QXData::StoredJoint& node, int flags,
                                     int frame, TransformNode* parent)
{
    const QX::Matrix4 tm = channelTransform(makeChannelPlan(channels, node, flags, parent), channels);
    // Throws for a frame the store lacks; a name it lacks lands nowhere.
    getMotionStore().getLocalTM(node.getName(), frame) = tm;
}

void QXFileIO::getChannelsFromNodeTM(QXData::StoredJoint& node, std::vector<ChannelValue>& channels, int flags)
{
    const IOOptions& options = getExportOptions();
    FrameBufferIterator* cursor = getExportRequest().cursor;
    QX::Matrix4 tm = node.getTMForBuffer(cursor);
    if (node.isRootJoint()) {
        // A root is read again in the reference frame the options ask for, in place of the
        // transform read above.
        node.getTM(tm, options.refFrame, cursor);
        if (!options.isYUp)
            tm.preRotate(upAxisTurn());
    }
    if (flags & ChannelValue::kOffsetPoseFlag)
        tm.multiplyInverse(node.getLocalTM());
    // Through the quaternion, which leaves any scale behind.
    tm.setRotationQuat(tm.getRotationQuaternion());
    const int order = rotationOrderOfChannels(channels);
    QX::Vector3 angles = tm.getRotation().toEulers(QX::eulerOrderFromIndex(order, usesStaticAxes(flags)));
    // Done before exportAngle converts the values, since turns are counted in radians. The records
    // go by place in the Euler triple, not by X, Y and Z, so a joint's channels must keep their
    // order from frame to frame.
    if (options.exportUnboundedAngles)
        angles = makeAnglesContinuous(node, angles);
    // Channels that are neither rotation nor translation keep the value they came with.
    for (ChannelValue& channel : channels) {
        if (ChannelValue::isRotation(channel.type))
            channel.value = options.exportAngle(angles[eulerIndexOfAxis(order, channel.type)]);
        else if (ChannelValue::isTranslation(channel.type))
            channel.value = options.exportLength(tm(3, channel.type - ChannelValue::kTranslationX));
    }
}

void QXFileIO::makeDefaultChannels(const QXData::StoredJoint& node, std::vector<ChannelValue>& channels)
{
    channels.clear();
    if (node.isRootJoint())
        for (int type : {ChannelValue::kTranslationX, ChannelValue::kTranslationY, ChannelValue::kTranslationZ})
            channels.push_back({type, 0.0f});
    // The order in the list matters: rotationOrderOfChannels later reads X, Y, Z as the Euler
    // order.
    for (int type : {ChannelValue::kRotationX, ChannelValue::kRotationY, ChannelValue::kRotationZ})
        channels.push_back({type, 0.0f});
}

QX::Vector3 QXFileIO::makeAnglesContinuous(const QXData::StoredJoint& joint, const QX::Vector3& angles)
{
    QX::Vector3 result = angles;
    AngleContinuityRecord* record = findAngleContinuityRecord(&joint);
    if (!record)
        return result;
    for (int axis = 0; axis < AngleContinuityRecord::kAxisCount; ++axis) {
        if (record->isValid(axis)) {
            // The turns counted in earlier frames are added before comparing. If the last angle
            // was 3.0 and -3.0 comes in with no turns counted, the step is -6.0, so a turn is
            // added and the result is about 3.283. A following -2.9 then becomes about 3.383
            // through the stored turn, a step of only 0.1.
            result[axis] += static_cast<float>(record->getTurns(axis) * kFullTurn);
            const float step = result[axis] - record->getLastAngle(axis);
            // Half a turn up counts as a wrap, half a turn down does not.
            if (step >= kHalfTurn) {
                record->setTurns(axis, record->getTurns(axis) - 1);
                result[axis] -= kFullTurnStep;
            } else if (step < -kHalfTurn) {
                record->setTurns(axis, record->getTurns(axis) + 1);
                result[axis] += kFullTurnStep;
            }
        }
        // The unwrapped angle is stored, not the one passed in, so that the next step is measured
        // on the continuous curve. The first angle of an axis is stored unchanged.
        record->setLastAngle(axis, result[axis]);
    }
    return result;
}

void QXFileIO::warnOfUnendedLastLine(const std::string& path)
{
    // The answer is both flag and line number: 0 or less adds no warning.
    if (const int line = unendedLastLine(path); line > 0)
        addImportWarning({path, line, kUnendedLineWarning});
}
