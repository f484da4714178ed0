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
#include "fileio/NumberTextReader.h"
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

// Deeper nesting than any skeleton has: a file nesting further is refused
// rather than recursed into until the stack runs out.
constexpr int kBVHMaxJointDepth = 256;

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

bool bvhIsNullJoint(const QXData::RelationshipData& joint)
{
    return dynamic_cast<const QXData::NullRelationshipData*>(&joint) != nullptr;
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

// How many bytes of the stream are left to read from where it stands; 0
// when the stream cannot tell.
std::size_t bvhBytesLeft(std::istream& in)
{
    const std::streampos at = in.tellg();
    if (at < 0 || !in.seekg(0, std::ios::end))
        return 0;
    const std::streampos end = in.tellg();
    in.seekg(at);
    return end > at ? static_cast<std::size_t>(end - at) : 0;
}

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

namespace {

std::string bvhQuotedWord(const std::string& word)
{
    return "\"" + word + "\"";
}

} // namespace

// Reads the hierarchy's words as a stream's ">>" does, counting the lines
// it passes, so that a refusal can say where the file is at fault.
class BVHIO::HierarchyWords {
public:
    // The stream reads in the classic locale, whose blanks these are.
    explicit HierarchyWords(std::istream& in)
        : m_in(in), m_blanks(std::use_facet<std::ctype<char>>(std::locale::classic()))
    {
    }

    bool word(std::string& read)
    {
        skipBlanks();
        if (!(m_in >> read))
            return false;
        m_lastLine = m_line;
        m_sawFramesWord = m_sawFramesWord || read == kFramesWord;
        return true;
    }
    bool number(float& value)
    {
        skipBlanks();
        if (!(m_in >> value))
            return false;
        m_lastLine = m_line;
        return true;
    }
    bool offset(QX::Vector3& offset) { return number(offset[0]) && number(offset[1]) && number(offset[2]); }

    // Notes the first fault, on the line where the reading stands (the
    // last line read from when the file has ended); false, to return.
    bool refuse(const std::string& what)
    {
        if (m_fault.empty())
            m_fault = "Line " + std::to_string(m_in.eof() ? m_lastLine : m_line) + ": " + what;
        return false;
    }
    const std::string& fault() const { return m_fault; }
    // The line of the last word read.
    int line() const { return m_lastLine; }

    // Reads the "{" that opens the block of what the title names.
    bool openBlock(const std::string& title)
    {
        std::string read;
        if (!word(read))
            return refuse(bvhQuotedWord(title) + " has no " + bvhQuotedWord(kOpenBrace) +
                          " before the file ends; the hierarchy is cut off.");
        if (read != kOpenBrace)
            return refuse(bvhQuotedWord(title) + " is followed by " + bvhQuotedWord(read) + " where its block's " +
                          bvhQuotedWord(kOpenBrace) + " belongs; the braces do not add up.");
        return true;
    }
    // The block opened on the line ends without its "}": the file ends,
    // or "MOTION" comes, first.
    bool refuseOpenBlock(const std::string& title, int openedOn)
    {
        const std::string block = "the block of " + bvhQuotedWord(title) + " from line " + std::to_string(openedOn);
        if (!m_in.eof())
            return refuse(bvhQuotedWord(kMotionWord) + " comes before " + block + " is closed; the braces do not "
                          "add up.");
        return refuse("the file ends before " + block + " is closed; the hierarchy is cut off.");
    }
    // Takes a joint's name for the joint the words name; a name taken
    // already is refused, naming where it was taken.
    bool claimName(const std::string& name, const std::string& what)
    {
        const auto [taken, added] = m_names.try_emplace(name, m_lastLine);
        if (added)
            return true;
        return refuse(what + " takes the joint name " + bvhQuotedWord(name) + " that the joint on line " +
                      std::to_string(taken->second) + " has already.");
    }
    // A "Frames:" was read: where the motion import looks for the frame count.
    bool sawFramesWord() const { return m_sawFramesWord; }

private:
    void skipBlanks()
    {
        for (int next = m_in.peek(); next != std::char_traits<char>::eof(); next = m_in.peek()) {
            if (!m_blanks.is(std::ctype_base::space, static_cast<char>(next)))
                break;
            if (next == '\n')
                ++m_line;
            m_in.get();
        }
    }

    std::istream& m_in;
    const std::ctype<char>& m_blanks;
    int m_line = 1;
    int m_lastLine = 1;
    bool m_sawFramesWord = false;
    std::string m_fault;
    // Each joint name read, with its line.
    std::map<std::string, int> m_names;
};

namespace {

std::string bvhQuoted(const std::string& word)
{
    return bvhQuotedWord(word);
}

// "no channel names", "1 channel name", "2 channel names".
std::string bvhNameCount(int count)
{
    if (count == 0)
        return "no channel names";
    return std::to_string(count) + (count == 1 ? " channel name" : " channel names");
}

// A channel count: the whole word a whole number of no sign or "+".
bool bvhParseCount(const std::string& word, int& count)
{
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last || *first == '-')
        return false;
    const auto [end, error] = std::from_chars(first, last, count);
    return error == std::errc() && end == last;
}

// A frame count: the whole word a whole number, "+" or "-" allowed.
bool bvhWholeCount(const std::string& word, std::int64_t& count)
{
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, count);
    return error == std::errc() && end == last;
}

// A motion value or frame time: the whole word one number.
bool bvhWholeNumber(std::string_view word, float& value)
{
    NumberTextReader number(word);
    return number.readFloat(value) && number.atEnd();
}

} // namespace

void BVHIO::parseHierarchy(std::istream& in, const std::string& path, const FileStamp* stamp)
{
    m_hierarchy = Hierarchy();
    ++m_hierarchyReads;
    in.imbue(std::locale::classic());
    HierarchyWords words(in);
    bool reachedMotion = false;
    std::string word;
    while (words.word(word)) {
        if (word == kMotionWord) {
            reachedMotion = true;
            break;
        }
        if (word != kRootWord) {
            // After a root's block only a further "ROOT" or "MOTION" may
            // come: a stray "}" or joint there means blocks that do not add
            // up, and the joints after it would be lost.
            if (m_hierarchy.roots.empty())
                continue;
            words.refuse(bvhQuoted(word) + " stands after the block of " +
                         bvhQuoted(std::string(kRootWord) + " " + m_hierarchy.roots.back().name) + " closed, where " +
                         bvhQuoted(kRootWord) + " or " + bvhQuoted(kMotionWord) +
                         " belongs; the braces do not add up.");
            break;
        }
        std::string name;
        if (!words.word(name)) {
            words.refuse(bvhQuoted(kRootWord) + " has no name before the file ends.");
            break;
        }
        HierarchyItem& root = m_hierarchy.roots.emplace_back();
        root.kind = HierarchyItem::kJoint;
        root.name = name;
        root.line = words.line();
        if (!words.claimName(name, bvhQuoted(std::string(kRootWord) + " " + name)) ||
            !words.openBlock(std::string(kRootWord) + " " + name) || !parseJoint(root, words, 0))
            break;
    }
    if (m_hierarchy.roots.empty())
        words.refuse(reachedMotion ? bvhQuoted(kMotionWord) + " comes before any " + bvhQuoted(kRootWord) + "."
                                   : "the file ends without a " + bvhQuoted(kRootWord) + ".");
    m_hierarchy.fault = words.fault();
    // A "Frames:" before "MOTION" is where the motion import would look
    // for the frame count, so then it still looks from the file's start.
    if (reachedMotion && !words.sawFramesWord()) {
        m_hierarchy.motionStart = in.tellg();
        m_hierarchy.motionLine = words.line();
    }
    if (stamp) {
        m_hierarchy.path = path;
        m_hierarchy.stamp = *stamp;
        m_hierarchy.known = true;
    }
}

bool BVHIO::hasOffset(const HierarchyItem& joint)
{
    return std::any_of(joint.body.begin(), joint.body.end(),
                       [](const HierarchyItem& part) { return part.kind == HierarchyItem::kOffset; });
}

bool BVHIO::refuseWithoutOffset(HierarchyWords& words, const std::string& title, int openedOn)
{
    // Read as no offset, the joint would sit on its parent in every frame.
    return words.refuse("the block of " + bvhQuoted(title) + " from line " + std::to_string(openedOn) +
                        " closes without its " + bvhQuoted(kOffsetWord) + " line.");
}

bool BVHIO::parseJoint(HierarchyItem& joint, HierarchyWords& words, int depth)
{
    const std::string title = std::string(depth == 0 ? kRootWord : kJointWord) + " " + joint.name;
    if (depth > kBVHMaxJointDepth)
        return words.refuse("the joint " + bvhQuoted(joint.name) + " lies more than " +
                            std::to_string(kBVHMaxJointDepth) + " joints below its root.");

    std::string word;
    // The "CHANNELS" line whose names the word just read follows.
    std::string listJustRead;
    int channelsLine = 0;
    for (;;) {
        if (!words.word(word))
            return words.refuseOpenBlock(title, joint.line);
        if (word == kCloseBrace)
            return depth == 0 || hasOffset(joint) || refuseWithoutOffset(words, title, joint.line);
        if (word == kMotionWord)
            return words.refuseOpenBlock(title, joint.line);
        const std::string listBefore = std::move(listJustRead);
        listJustRead.clear();
        if (word == kOffsetWord) {
            HierarchyItem& part = joint.body.emplace_back();
            part.kind = HierarchyItem::kOffset;
            if (!words.offset(part.offset))
                return words.refuse(bvhQuoted(kOffsetWord) + " is not followed by three numbers.");
        } else if (word == kChannelsWord) {
            // Two lists for one joint would both claim the joint's values.
            if (channelsLine != 0)
                return words.refuse(bvhQuoted(title) + " has a second " + bvhQuoted(kChannelsWord) +
                                    " list; its first is on line " + std::to_string(channelsLine) + ".");
            channelsLine = words.line();
            // A count that does not match its names would shift every
            // later value of each frame.
            std::string countWord;
            if (!words.word(countWord))
                return words.refuse(bvhQuoted(kChannelsWord) + " has no count before the file ends.");
            const std::string list = bvhQuoted(std::string(kChannelsWord) + " " + countWord);
            int count = 0;
            if (!bvhParseCount(countWord, count))
                return words.refuse(list + " does not give a number of channels.");
            Channels channels;
            std::string name;
            for (int i = 0; i < count; ++i) {
                if (!words.word(name))
                    return words.refuse(list + " lists " + bvhNameCount(i) + ", then the file ends.");
                if (isStructureWord(name))
                    return words.refuse(list + " lists " + bvhNameCount(i) + ", then " + bvhQuoted(name) +
                                        "; the count does not match the names.");
                channels.push_back({channelIndex(name), 0.0f});
            }
            HierarchyItem& part = joint.body.emplace_back();
            part.kind = HierarchyItem::kChannels;
            part.channels = std::move(channels);
            listJustRead = list;
        } else if (word == kJointWord) {
            std::string name;
            if (!words.word(name))
                return words.refuse(bvhQuoted(kJointWord) + " has no name before the file ends.");
            HierarchyItem& child = joint.body.emplace_back();
            child.kind = HierarchyItem::kJoint;
            child.name = name;
            child.line = words.line();
            if (!words.claimName(name, bvhQuoted(std::string(kJointWord) + " " + name)) ||
                !words.openBlock(std::string(kJointWord) + " " + name) || !parseJoint(child, words, depth + 1))
                return false;
        } else if (word == kEndWord) {
            const int endLine = words.line();
            std::string site;
            if (!words.word(site) || site != kEndSiteWord)
                return words.refuse(bvhQuoted(kEndWord) + " is not followed by " + bvhQuoted(kEndSiteWord) + ".");
            const std::string endTitle = std::string(kEndSiteLine) + " of " + joint.name;
            // The end joint is named after its joint: a second end site, or a
            // joint of that name, would take the name twice.
            if (!words.claimName(endJointName(joint.name), bvhQuoted(endTitle)) || !words.openBlock(endTitle))
                return false;
            HierarchyItem& end = joint.body.emplace_back();
            end.kind = HierarchyItem::kEndSite;
            end.line = endLine;
            for (;;) {
                if (!words.word(word) || word == kMotionWord)
                    return words.refuseOpenBlock(endTitle, endLine);
                if (word == kCloseBrace)
                    break;
                if (word != kOffsetWord)
                    return words.refuse(bvhQuoted(word) + " stands in the " + bvhQuoted(endTitle) +
                                        " block where " + bvhQuoted(kOffsetWord) + " or " +
                                        bvhQuoted(kCloseBrace) + " belongs; the braces do not add up.");
                QX::Vector3 offset;
                if (!words.offset(offset))
                    return words.refuse(bvhQuoted(kOffsetWord) + " is not followed by three numbers.");
                end.endOffsets.push_back(offset);
            }
        } else if (!listBefore.empty() && !isStructureWord(word)) {
            // A name past the count, whether the channel table knows it or not.
            return words.refuse(listBefore + " is followed by a further " +
                                (isChannelName(word) ? std::string("channel name") : std::string("word")) + ", " +
                                bvhQuoted(word) + "; the count does not match the names.");
        } else if (isChannelName(word)) {
            return words.refuse("the channel name " + bvhQuoted(word) + " stands where " + bvhQuoted(kOffsetWord) +
                                ", " + bvhQuoted(kChannelsWord) + ", " + bvhQuoted(kJointWord) + ", " +
                                bvhQuoted(kEndWord) + " or " + bvhQuoted(kCloseBrace) + " belongs.");
        } else {
            return words.refuse(bvhQuoted(word) + " stands in the block of " + bvhQuoted(title) + " where " +
                                bvhQuoted(kOffsetWord) + ", " + bvhQuoted(kChannelsWord) + ", " +
                                bvhQuoted(kJointWord) + ", " + bvhQuoted(kEndWord) + " or " +
                                bvhQuoted(kCloseBrace) + " belongs; the braces do not add up.");
        }
    }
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

void BVHIO::checkFileContent(const std::string& path, bool)
{
    if (!ensureHierarchy(path))
        throw QXException(kCannotOpenText + path + "\n");
    refuseFaultyHierarchy(path);
    if (getImportMotion())
        checkMotion(path);
    // A cut inside the last frame's last value leaves every count whole.
    warnOfUnendedLastLine(path);
}

void BVHIO::refuseFaultyHierarchy(const std::string& path) const
{
    if (!m_hierarchy.fault.empty())
        throw QXException(kCannotParseText + path + "\n" + m_hierarchy.fault + "\n");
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

namespace {

// What the motion's first lines give.
struct BVHMotionHeader {
    std::int64_t frames = 0;
    float frameTime = 0.0f;
};

// The words after "MOTION" with the file's line of each: the frame count,
// the frame time, then the frames' values, each a whole word that is one
// number. Line ends are not needed between values; a refusal names the
// frame, the line and the word.
class BVHMotionWords {
public:
    // atMotion: the stream stands just after "MOTION", on line firstLine.
    BVHMotionWords(std::istream& in, const std::string& path, int firstLine, bool atMotion)
        : m_words(in), m_path(path), m_firstLine(firstLine), m_atMotion(atMotion)
    {
    }

    BVHMotionHeader header()
    {
        BVHMotionHeader read;
        if (!skipTo(BVHIO::kFramesWord))
            throw failure(std::string("No \"") + BVHIO::kFramesWord + "\"" +
                          (m_atMotion ? expectedOn(m_firstLine + 1, BVHIO::kMotionWord) : std::string()));
        const std::string countWord(m_words.readWord());
        if (countWord.empty())
            throw failure(std::string("No frame count after \"") + BVHIO::kFramesWord + "\"");
        if (!bvhWholeCount(countWord, read.frames) || read.frames < 0)
            throw lineFailure(bvhQuoted(BVHIO::kFramesWord) + " is followed by " + bvhQuoted(countWord) +
                              ", which is not a whole number of frames.");
        read.frames = std::min<std::int64_t>(read.frames, std::numeric_limits<int>::max());
        const int framesLine = line();
        if (!skipTo(BVHIO::kTimeWord))
            throw failure(std::string("No \"") + BVHIO::kTimeWord + "\"" +
                          expectedOn(framesLine + 1, BVHIO::kFramesWord));
        const std::string timeWord(m_words.readWord());
        if (timeWord.empty())
            throw failure(std::string("No frame time after \"") + BVHIO::kTimeWord + "\"");
        if (!bvhWholeNumber(timeWord, read.frameTime))
            throw lineFailure(bvhQuoted(BVHIO::kTimeWord) + " is followed by " + bvhQuoted(timeWord) +
                              ", which is not one number of seconds.");
        // No time, or a time running back, gives the take no rate to play at.
        if (!(read.frameTime > 0.0f) || !std::isfinite(read.frameTime))
            throw lineFailure(bvhQuoted(BVHIO::kTimeWord) + " is followed by " + bvhQuoted(timeWord) +
                              ": a frame lasts more than 0 seconds.");
        return read;
    }

    // The next value, of frame key, after read of the frame's perFrame values.
    float value(int key, std::size_t read, std::size_t perFrame)
    {
        // Named only for a refusal: made for every value it cost more than
        // the reading.
        const auto frameName = [&] { return "Frame " + std::to_string(key) + " of file " + m_path; };
        const std::string_view word = m_words.readWord();
        if (word.empty()) {
            std::string text = BVHIO::kMotionErrorText + frameName() + " has a motion value missing: the file ends";
            if (m_lastLine > 0)
                text += " on line " + std::to_string(m_lastLine);
            text += " after " + std::to_string(read) + " of the frame's " + std::to_string(perFrame) + " values.";
            if (m_unevenLine > 0)
                text += " Line " + std::to_string(m_unevenLine) + " is the first whose values do not make whole "
                        "frames.";
            throw QXException(text + "\n");
        }
        // When the values give out, the first line whose values do not make
        // whole frames is most likely the one that lost some.
        const int at = line();
        if (m_lastLine > 0 && m_unevenLine == 0 && (read == 0) == (at == m_lastLine))
            m_unevenLine = m_lastLine;
        m_lastLine = at;
        // A damaged word such as "-23.8697.0711" is refused whole: read as
        // two numbers it would shift every later value.
        float number = 0.0f;
        if (!bvhWholeNumber(word, number))
            throw QXException(BVHIO::kMotionErrorText + frameName() + ", line " + std::to_string(at) + ": the word " +
                              bvhQuoted(std::string(word)) + " is not one number.\n");
        return number;
    }

    // After the last frame: values left over on lines that do not make
    // whole frames mean a value split in two somewhere, which shifted
    // every value after it. Whole lines past the count are let be.
    void finish(std::int64_t frames)
    {
        if (m_unevenLine == 0)
            return;
        const std::string_view word = m_words.readWord();
        if (word.empty())
            return;
        throw QXException(BVHIO::kMotionErrorText + std::string("File ") + m_path + " holds the value " +
                          bvhQuoted(std::string(word)) + " on line " + std::to_string(line()) + " past its " +
                          std::to_string(frames) + " frames. Line " + std::to_string(m_unevenLine) +
                          " is the first whose values do not make whole frames.\n");
    }

    QXException failure(const std::string& what) const
    {
        return QXException(BVHIO::kMotionErrorText + what + " in file " + m_path + "\n");
    }

private:
    // The file's line of the last word read.
    int line() const { return m_firstLine + std::max(m_words.lineNumber(), 1) - 1; }
    // Where a line missing from the motion's head belongs.
    static std::string expectedOn(int line, const char* after)
    {
        return " (expected on line " + std::to_string(line) + ", after " + bvhQuoted(after) + ")";
    }
    QXException lineFailure(const std::string& what) const
    {
        return QXException(std::string(BVHIO::kMotionErrorText) + "Line " + std::to_string(line()) + " of file " + m_path +
                           ": " + what + "\n");
    }
    bool skipTo(const char* keyword)
    {
        for (std::string_view word = m_words.readWord(); !word.empty(); word = m_words.readWord())
            if (word == keyword)
                return true;
        return false;
    }

    NumberTextReader m_words;
    const std::string& m_path;
    int m_firstLine;
    bool m_atMotion;
    int m_lastLine = 0;
    int m_unevenLine = 0;
};

QXException bvhNoChannelsFailure(const std::string& joint, int line, const std::string& path)
{
    const std::string where = line > 0 ? " on line " + std::to_string(line) : std::string();
    return QXException(BVHIO::kMotionErrorText + std::string("The joint ") + bvhQuoted(joint) + where + " of file " +
                       path + " has no " + bvhQuoted(BVHIO::kChannelsWord) +
                       " list, so the frames' values cannot be matched to the joints.\n");
}

} // namespace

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
    const BVHMotionHeader header = words.header();
    const std::int64_t frames = header.frames;
    reportMotionRange(frames);

    // The joints in the order a frame lists their values, each with what
    // turns its values into its transform, worked out once for all frames.
    std::vector<FrameJoint> order = frameJoints();
    std::size_t perFrame = 0;
    for (const FrameJoint& entry : order) {
        if (!entry.channels && frames > 0) {
            const auto known = m_jointLines.find(entry.joint->getName());
            throw bvhNoChannelsFailure(entry.joint->getName(), known == m_jointLines.end() ? 0 : known->second,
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
    values.reserve(std::min(total, bvhBytesLeft(in) / 2));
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

void BVHIO::checkMotion(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw QXException(kMotionErrorText + std::string("Cannot open file ") + path + "\n");
    in.imbue(std::locale::classic());
    int firstLine = 1;
    if (m_hierarchy.motionStart >= 0) {
        in.seekg(m_hierarchy.motionStart);
        firstLine = m_hierarchy.motionLine;
    }
    BVHMotionWords words(in, path, firstLine, m_hierarchy.motionStart >= 0);
    const BVHMotionHeader header = words.header();
    // The channel counts in the order a frame lists them, as the motion
    // import will find them on the joints built.
    std::vector<std::size_t> counts;
    std::vector<const HierarchyItem*> pending;
    for (auto root = m_hierarchy.roots.rbegin(); root != m_hierarchy.roots.rend(); ++root)
        pending.push_back(&*root);
    while (!pending.empty()) {
        const HierarchyItem& joint = *pending.back();
        pending.pop_back();
        const HierarchyItem* list = nullptr;
        for (const HierarchyItem& part : joint.body)
            if (part.kind == HierarchyItem::kChannels)
                list = &part;
        if (!list && header.frames > 0)
            throw bvhNoChannelsFailure(joint.name, joint.line, path);
        counts.push_back(list ? list->channels.size() : 0);
        for (auto part = joint.body.rbegin(); part != joint.body.rend(); ++part)
            if (part->kind == HierarchyItem::kJoint)
                pending.push_back(&*part);
    }
    std::size_t perFrame = 0;
    for (const std::size_t count : counts)
        perFrame += count;
    if (header.frames > 0 && perFrame == 0)
        throw words.failure("The frames have no channel values");
    // Kept for the motion import of the file as it is now, which then reads
    // its frames no more.
    std::vector<float> values;
    values.reserve(std::min(static_cast<std::size_t>(header.frames) * perFrame, bvhBytesLeft(in) / 2));
    for (std::int64_t frame = 0; frame < header.frames; ++frame)
        for (std::size_t read = 0; read < perFrame; ++read)
            values.push_back(words.value(static_cast<int>(frame + 1), read, perFrame));
    words.finish(header.frames);
    ++m_motionReads;
    if (m_hierarchy.known && header.frames > 0) {
        CheckedFrames& checked = m_hierarchy.checked;
        checked.known = true;
        checked.frames = header.frames;
        checked.frameTime = header.frameTime;
        checked.perFrame = perFrame;
        checked.values = std::move(values);
    }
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
    if (bvhIsNullJoint(joint) && std::find(m_rootJoints.begin(), m_rootJoints.end(), &joint) == m_rootJoints.end())
        return;
    FrameJoint& entry = order.emplace_back();
    entry.joint = &joint;
    entry.channels = m_channels.find(joint.getName());
    if (entry.channels)
        entry.plan = makeChannelPlan(*entry.channels, joint, ChannelValue::kRotatingAxesFlag, nullptr);
    for (QXData::RelationshipData* child : joint.getChildJoints())
        collectFrameJoints(*child, order);
}

// --- Export -------------------------------------------------------------------

void BVHIO::exportFile(const std::string& path)
{
    // A root alone would be written as an end site, and no frame as an
    // empty motion row: neither reads back.
    requireRecordedMotion(path, kKey, ExportNeeds::JointsAndRecorded);
    if (!dynamic_cast<QXData::RelationshipData*>(getCharacter()->getRoot()))
        throw QXException("The BVH file " + path + kNotWrittenText + kNoCharacterToWrite);
    // Built in full first and then written through the safe replace, so a
    // full disk or a size limit never leaves the old file cut short.
    std::ostringstream text;
    writeFile(text);
    std::string reason;
    if (!platform::os::replaceFileContents(path, text.str(), reason))
        throw IOException(kCannotSaveText + path + kCannotSaveEnd + reason + "\n", reason);
}

void BVHIO::writeFile(std::ostream& out)
{
    QXData::CharacterData& character = *getCharacter();
    FrameBufferIterator& cursor = *getExportRequest().cursor;
    auto& root = dynamic_cast<QXData::RelationshipData&>(*character.getRoot());
    out.imbue(std::locale::classic());
    clampExportRange();
    const int start = getExportRequest().firstFrame;
    const int end = getExportRequest().lastFrame;
    findMovedJoints(root, start, end);
    cursor.goToStart();
    cursor.goToFrame(1);
    reportMessage(kSkeletonExportText);

    out << kHierarchyWord << '\n' << kRootWord << ' ';
    writeJoint(root, out, "");

    std::ostringstream period;
    period.imbue(std::locale::classic());
    period << cursor.getFramePeriod();
    out << kMotionWord << '\n';
    out << kFramesWord << '\t' << end - start + 1 << '\n';
    out << kFrameTimeLabel << period.str() << '\n';

    reportRange(start, end);
    reportMessage(kMotionExportText);
    cursor.goToFrame(start + 1);
    for (;;) {
        reportPosition(cursor.getFrameNumber());
        std::string line;
        writeFrame(root, line);
        out << line << '\n';
        if (cursor.getFrameNumber() >= end + 1 || !cursor.goOneStepForwardUnbounded())
            break;
    }
}

bool BVHIO::isWrittenAsEndSite(const QXData::RelationshipData& joint)
{
    return !joint.isRootJoint() && joint.getNumChildJoints() == 0 && bvhIsNullJoint(joint);
}

void BVHIO::findMovedJoints(QXData::RelationshipData& root, int start, int end)
{
    m_movedJoints.clear();
    std::vector<QXData::RelationshipData*> joints;
    root.collectSubtree(joints);
    FrameBufferIterator& cursor = *getExportRequest().cursor;
    cursor.goToStart();
    cursor.goToFrame(1);
    std::vector<std::pair<QXData::RelationshipData*, QX::Vector3>> rest;
    for (QXData::RelationshipData* joint : joints) {
        if (!joint || joint->isRootJoint() || isWrittenAsEndSite(*joint))
            continue;
        const QX::Matrix4& own = joint->getTMForBuffer(&cursor);
        rest.emplace_back(joint, QX::Vector3(own(3, 0), own(3, 1), own(3, 2)));
    }
    cursor.goToFrame(start + 1);
    for (;;) {
        for (const auto& [joint, offset] : rest) {
            const QX::Matrix4& own = joint->getTMForBuffer(&cursor);
            const QX::Vector3 moved(own(3, 0) - offset[0], own(3, 1) - offset[1], own(3, 2) - offset[2]);
            if (moved.calcNorm() > kLeastMovedLength)
                m_movedJoints.insert(joint);
        }
        if (cursor.getFrameNumber() >= end + 1 || !cursor.goOneStepForwardUnbounded())
            break;
    }
}

std::string BVHIO::formatTriple(const QX::Vector3& values) const
{
    const NumberFormat& format = getNumberFormat();
    return format.formatFloat(values[0]) + ' ' + format.formatFloat(values[1]) + ' ' + format.formatFloat(values[2]);
}

void BVHIO::writeJoint(QXData::RelationshipData& joint, std::ostream& out, const std::string& indent)
{
    const bool endSite = isWrittenAsEndSite(joint);
    if (!endSite) {
        if (joint.getParentJoint())
            out << indent << kJointWord << ' ';
        out << joint.getName() << '\n';
    } else {
        out << indent << kEndSiteLine << '\n';
    }
    out << indent << kOpenBrace << '\n';
    const std::string inner = indent + kIndentStep;

    QX::Vector3 offset(0.0f, 0.0f, 0.0f);
    if (!joint.isRootJoint()) {
        // Read at the recording's first frame, where the cursor stands: the
        // joint's own transform holds the last frame a run left, its joints
        // giving a little under load.
        const QX::Matrix4& own = joint.getTMForBuffer(getExportRequest().cursor);
        offset = QX::Vector3(own(3, 0), own(3, 1), own(3, 2));
    }
    out << inner << kOffsetWord << formatTriple(getExportOptions().exportLength(offset)) << '\n';
    if (!endSite) {
        out << inner;
        writeChannels(joint, out);
    }
    for (QXData::RelationshipData* child : joint.getChildJoints())
        writeJoint(*child, out, inner);
    if (!endSite && joint.getNumChildJoints() == 0)
        writeLeafEndSite(joint, out, inner);
    out << indent << kCloseBrace << '\n';
}

void BVHIO::writeLeafEndSite(QXData::RelationshipData& joint, std::ostream& out, const std::string& indent)
{
    // A joint without an end joint of its own ends where its body part
    // does: the import pipeline centres a bone's body part halfway along
    // the bone. Without a body part on the joint the bone has no length.
    QX::Vector3 bone(0.0f, 0.0f, 0.0f);
    QXData::MetaBodyData* body = joint.getMetaBody1();
    if (body && body->getParent() == &joint && body->getRefFrame() == ObjectNode::ParentFrame) {
        const QX::Matrix4& placed = body->getTMForBuffer(getExportRequest().cursor);
        bone = QX::Vector3(2.0f * placed(3, 0), 2.0f * placed(3, 1), 2.0f * placed(3, 2));
    }
    const std::string inner = indent + kIndentStep;
    out << indent << kEndSiteLine << '\n' << indent << kOpenBrace << '\n';
    out << inner << kOffsetWord << formatTriple(getExportOptions().exportLength(bone)) << '\n';
    out << indent << kCloseBrace << '\n';
}

void BVHIO::writeChannels(const QXData::RelationshipData& joint, std::ostream& out)
{
    const bool positioned = joint.isRootJoint() || m_movedJoints.count(&joint) > 0;
    out << (positioned ? kRootChannelsLine : kJointChannelsLine) << '\n';
}

void BVHIO::writeFrame(QXData::RelationshipData& joint, std::string& line)
{
    if (isWrittenAsEndSite(joint))
        return;
    Channels channels;
    makeDefaultChannels(joint, channels);
    if (!joint.isRootJoint() && m_movedJoints.count(&joint) > 0)
        channels.insert(channels.begin(), {ChannelValue{ChannelValue::kTranslationX, 0.0f},
                                           ChannelValue{ChannelValue::kTranslationY, 0.0f},
                                           ChannelValue{ChannelValue::kTranslationZ, 0.0f}});
    getChannelsFromNodeTM(joint, channels, ChannelValue::kRotatingAxesFlag);
    for (const ChannelValue& channel : channels)
        line += getNumberFormat().formatFloat(channel.value);
    for (QXData::RelationshipData* child : joint.getChildJoints())
        writeFrame(*child, line);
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
