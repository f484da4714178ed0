/*
 * Reads and writes binary motion files made of a signature, sections, group descriptors and frame
 * records. Reading passes over the same bytes twice: the sections give the subjects, the local
 * channels and the offset of the frames, then the records from that offset become m_frames, which
 * are applied to joints found by body name. A scan stops after the sections. Parsing faults end up
 * as text in m_readProblem, while export faults leave as QXException. Records carry values without
 * names, so names and values have to be written in one joint order.
 */
#include "fileio/formats/VIO.h"

#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/util/FileUtils.h"
#include "base/core/util/UserMessages.h"
#include "base/math/Matrix3.h"
#include "fileio/formats/VSTIO.h"
#include "fileio/formats/ViconRotation.h"
#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/EndOfBytes.h"
#include "platform/os/RegularFile.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

using platform::os::ByteReader;
using platform::os::ByteWriter;

// A name field: its bytes up to the first NUL, or all of them when it has
// none (a section name that fills its 28 bytes).
std::string vioFieldText(std::string_view field)
{
    const std::size_t end = field.find('\0');
    return std::string(field.substr(0, end == std::string_view::npos ? field.size() : end));
}

// A name after a length byte that counts its NUL: the bytes before the last,
// up to a NUL among them.
std::string vioCountedText(std::string_view field)
{
    // An empty field is handled apart because size() - 1 would wrap. A length byte of 5 covers
    // "Hips" and its NUL and gives "Hips".
    return vioFieldText(field.substr(0, field.empty() ? 0 : field.size() - 1));
}

// A signed length byte, as the format's reader takes it.
int vioSignedLength(ByteReader& in)
{
    // Bytes of 0x80 and more turn negative, 0xFF into -1. Callers refuse those before casting the
    // length to an unsigned size.
    return static_cast<std::int8_t>(in.readU8());
}

// Values of 0x8000 and more turn negative, so a block holds at most 32767 bytes. Both loops that
// read blocks stop at a length below 1.
int vioSignedBlockLength(ByteReader& in)
{
    return static_cast<std::int16_t>(in.readU16());
}

// A text and its NUL after a length byte that counts both.
void vioWriteCountedText(ByteWriter& out, const std::string& text)
{
    // The cast would wrap for a longer text, which is why checkWritable limits the channel names
    // before any of them is written.
    out.writeU8(static_cast<std::uint8_t>(text.size() + 1));
    out.writeBytes(text);
    out.writeU8(0);
}

std::string vioGroupName(int groupId)
{
    return groupId == VIO::kLocalGroup ? VIO::kLocalGroupName : VIO::kGlobalGroupName;
}

const std::array<const char*, VIO::kChannelsPerJoint>& vioComponents(int groupId)
{
    return groupId == VIO::kLocalGroup ? VIO::kLocalComponents : VIO::kGlobalComponents;
}

// Root first, then each child joint's subtree in child order.
void vioCollectJoints(QXData::StoredJoint& joint, std::vector<QXData::StoredJoint*>& joints)
{
    // writeJointValues walks the tree in this same order. If one of the two changes alone, values
    // land under the names of other joints.
    joints.push_back(&joint);
    for (int i = 0; i < joint.getNumChildJoints(); ++i) {
        if (QXData::StoredJoint* child = joint.getChildJoint(i))
            vioCollectJoints(*child, joints);
    }
}

// A length byte, the text and its NUL.
std::size_t vioCountedTextSize(std::size_t length)
{
    // A text of 4 bytes takes 1 + 4 + 1 = 6.
    return sizeof(std::uint8_t) + length + 1;
}

// The bytes a descriptor holds after its length field, the channel names
// aside: id, name, value type and size, rate, channel count.
std::size_t vioDescriptorHeadSize(int groupId)
{
    // These terms mirror the fields buildGroupDescriptor writes ahead of the channel names; a
    // field added there has to be counted here too.
    return sizeof(std::uint16_t) + vioCountedTextSize(vioGroupName(groupId).size()) + sizeof(VIO::kDoubleValueType) +
           sizeof(VIO::kDoubleValueSize) + sizeof(float) + sizeof(std::uint16_t);
}

// The local and the global components are as long.
std::size_t vioChannelBytes(const QXData::StoredJoint& joint)
{
    std::size_t bytes = 0;
    // The added 1 is the separator between the joint's name and the component; the length byte and
    // the NUL come from vioCountedTextSize.
    for (const char* component : VIO::kLocalComponents)
        bytes += vioCountedTextSize(joint.getIONameOrName().size() + 1 + std::strlen(component));
    return bytes;
}

} // namespace

VIO::VIO()
{
    // The shared defaults go first, so the reference frame chosen below stands whatever they set.
    VSTIO::setViconDefaults(*this);
    // Roots are exchanged relative to their character.
    getExportOptions().refFrame = ObjectNode::CharacterFrame;
}

VIO::~VIO() = default;

void VIO::saveToXML(AdvXMLParser::Element& parent) const
{
    saveOptions(parent.getOrAddElement(kKey));
}

void VIO::loadFromXML(AdvXMLParser::Element& element)
{
    loadFromElement(element);
}

// --- Reading -------------------------------------------------------------------

void VIO::reset()
{
    // -1 marks that no sections were read, and readFrames refuses to start from it. The last
    // problem text is not cleared here but in readSections.
    m_dataStart = -1;
    m_subjects.clear();
    m_channelCounts.fill(0);
    m_localGroupId = -1;
    m_globalGroupId = -1;
    m_localChannels.clear();
    m_bodySlots.clear();
    m_componentsGiven.clear();
    m_fileFrameRate = 0.0f;
    m_frames.clear();
}

// An id outside the table has 0 channels. That covers -1, the local group's id as long as no local
// channel was met.
int VIO::getChannelCount(int groupId) const
{
    return groupId >= 0 && groupId < kGroupIdCount ? m_channelCounts[static_cast<std::size_t>(groupId)] : 0;
}

// Runs one parsing step and turns its expected failures into false and a text in m_readProblem.
// When the bytes run out, the text is built from m_place, so a step has to set m_place before it
// reads each new piece. Exceptions of other types pass through.
template <typename Step>
bool VIO::readSafely(Step step)
{
    try {
        step();
    } catch (const platform::os::EndOfBytes&) {
        m_readProblem = m_place.piece + ": " + m_place.atEnd;
        return false;
    } catch (const Unreadable& problem) {
        m_readProblem = problem.what();
        return false;
    }
    return true;
}

bool VIO::readSections(std::string_view bytes)
{
    // Clearing first keeps channels and subjects of an earlier file out of this one. After a
    // failure the members hold what was read up to the fault.
    reset();
    m_readProblem.clear();
    ByteReader in(bytes);
    return readSafely([&] {
        readHeader(in);
        readSectionList(in);
    });
}

bool VIO::readFile(std::string_view bytes)
{
    if (!readSections(bytes))
        return false;
    // A fresh reader at byte 0 is enough, because readFrames seeks to the offset the sections left
    // in m_dataStart.
    ByteReader in(bytes);
    return readSafely([&] { readFrames(in); });
}

void VIO::readHeader(ByteReader& in)
{
    // A file shorter than the signature and version fails with this text; a longer one with other
    // first bytes gets the message below. On success the reader stands at the first section
    // header.
    m_place = {"the header at byte 0", "the file ends inside it"};
    if (in.readBytes(kSignature.size()) != kSignature)
        throw Unreadable(m_place.piece + ": the file does not start with \"" + std::string(kSignature) + "\"");
    // The version is not checked.
    in.readU16();
}

void VIO::readSectionList(ByteReader& in)
{
    bool metDataGroup = false;
    for (int section = 1;; ++section) {
        const std::string piece = "section " + std::to_string(section) + " at byte " + std::to_string(in.position());
        m_place = {piece, "the file ends inside its header"};
        const std::int32_t size = in.readI32();
        // The name is read before the size is judged because the ending header has a name field
        // too. Breaking off earlier would leave m_dataStart 28 bytes short of the first record.
        const std::string name = vioFieldText(in.readBytes(kSectionNameSize));
        // A header whose size is 0 or less ends the sections.
        if (size <= 0)
            break;
        // The size is above 0 here, so the cast to unsigned keeps its value.
        if (static_cast<std::size_t>(size) > in.remaining())
            throw Unreadable(piece + ": its size " + std::to_string(size) + " runs past the end of the file, " +
                             std::to_string(in.remaining()) + " bytes on");
        // Positions inside the section count from its own start; this offset turns them into bytes
        // of the file for the messages.
        const std::size_t contentStart = in.position();
        // Taking the whole section at once moves the outer reader to the next header, however much
        // of the content is then read or skipped.
        ByteReader content(in.readBytes(static_cast<std::size_t>(size)));
        if (name != kDataGroupSection)
            continue;
        metDataGroup = true;
        // The descriptors end at a length below 1 or with the section.
        for (int group = 1; content.remaining() > 0; ++group) {
            const std::size_t at = contentStart + content.position();
            const std::string descriptorPiece = "group descriptor " + std::to_string(group) + " at byte " +
                                                std::to_string(at);
            m_place = {descriptorPiece, "its section ends inside its length"};
            const int length = vioSignedBlockLength(content);
            if (length < 1)
                break;
            if (static_cast<std::size_t>(length) > content.remaining())
                throw Unreadable(descriptorPiece + ": its length " + std::to_string(length) +
                                 " runs past its section, " + std::to_string(content.remaining()) + " bytes on");
            // A reader of its own keeps a descriptor from running into the next one: too short a
            // length raises the end of bytes, and bytes left over are skipped.
            ByteReader descriptor(content.readBytes(static_cast<std::size_t>(length)));
            m_place = {descriptorPiece,
                       "its length " + std::to_string(length) + " ends before the fields and channels it lists"};
            // Positions in the descriptor count from behind its length field. For a descriptor at
            // byte 100 the first field lies at byte 102.
            readGroupDescriptor(descriptor, descriptorPiece, at + sizeof(std::uint16_t));
        }
    }
    if (!metDataGroup)
        throw Unreadable("byte " + std::to_string(in.position()) + ", where the sections end: none is a " +
                         kDataGroupSection + " section, which describes the frames");
    // The reader now stands just behind the ending header, where the frame records begin.
    m_dataStart = static_cast<std::int64_t>(in.position());
}

// Reads the fields in the order buildGroupDescriptor writes them. Local channel names are
// collected in file order; for other groups the names are still read, so that a damaged one is
// noticed.
void VIO::readGroupDescriptor(ByteReader& descriptor, const std::string& piece, std::size_t start)
{
    const std::uint16_t groupId = descriptor.readU16();
    if (groupId >= kGroupIdCount)
        throw Unreadable(piece + ": its group id " + std::to_string(groupId) + " is not one of 0 to " +
                         std::to_string(kGroupIdCount - 1));
    const int nameLength = vioSignedLength(descriptor);
    if (nameLength < 0)
        throw Unreadable(piece + ": its name's length " + std::to_string(nameLength) + " is below 0");
    const std::string name = vioCountedText(descriptor.readBytes(static_cast<std::size_t>(nameLength)));
    const std::uint8_t valueType = descriptor.readU8();
    descriptor.readU8(); // the value size; type 6 is f64 whatever it says
    // The last descriptor's rate is the file's.
    m_fileFrameRate = descriptor.readF32();
    const std::uint16_t channelCount = descriptor.readU16();
    // A later descriptor with the same id replaces this count, which is one reason why
    // readFrameRecord does not rely on it alone.
    m_channelCounts[groupId] = channelCount;
    // A group of another value type is ignored; its count stays recorded.
    if (valueType != kDoubleValueType)
        return;
    for (std::uint16_t i = 0; i < channelCount; ++i) {
        // Built before the length is read, so that the byte given is that of the channel's length
        // field.
        const std::string where = piece + ", channel " + std::to_string(i + 1) + " at byte " +
                                  std::to_string(start + descriptor.position());
        const int length = vioSignedLength(descriptor);
        if (length < 0)
            throw Unreadable(where + ": its name's length " + std::to_string(length) + " is below 0");
        const std::string channel = vioCountedText(descriptor.readBytes(static_cast<std::size_t>(length)));
        // Both group ids are set from inside the loop, so a group that lists no channels leaves
        // its id at -1.
        if (name == kLocalGroupName)
            addLocalChannel(channel, groupId, where);
        else if (name == kGlobalGroupName)
            m_globalGroupId = groupId;
    }
}

void VIO::addLocalChannel(const std::string& name, int groupId, const std::string& where)
{
    Channel channel = parseChannelName(name);
    // A component damaged into none of the triples' would drop its values
    // from every frame.
    BodyRecord stored;
    // Tried on a throwaway record: the function that later stores the values also decides which
    // names pass, so readFrameRecord need not check its result.
    if (!setBodyComponent(stored, channel.component, 0.0f))
        throw Unreadable(where + ": \"" + name + "\" names no component of a body (<a-X> to <t-Z>)");
    // A linear search keeps the subjects in the order the file gives them, which is the order the
    // scan lists them in.
    if (std::find(m_subjects.begin(), m_subjects.end(), channel.subject) == m_subjects.end())
        m_subjects.push_back(channel.subject);
    const std::string key = channel.subject + kSubjectSeparator + channel.body;
    // A component given twice for one body (one damaged into another) would
    // take the other's values and leave its own at 0.
    const std::size_t open = channel.component.find('<');
    // Both positions exist, since setBodyComponent has just accepted the component.
    const std::size_t dash = channel.component.find('-', open);
    // The two letters alone identify a component: "<a-X>" gives "aX", so differences in the text
    // around them cannot hide a repeat.
    const std::string letters{channel.component[open + 1], channel.component[dash + 1]};
    if (!m_componentsGiven.insert(key + kComponentSeparator + letters).second)
        throw Unreadable(where + ": \"" + name + "\" gives a component its body was given before");
    // The size is taken before the map grows, so new bodies get slots 0, 1, 2 and so on, while a
    // known body keeps its slot.
    const auto slot = m_bodySlots.try_emplace(key, static_cast<int>(m_bodySlots.size())).first;
    channel.bodySlot = slot->second;
    // The position in this list is the position of the value in each local record, so channels
    // must be added in file order and none may be left out.
    m_localChannels.push_back(std::move(channel));
    m_localGroupId = groupId;
}

// Splits a name into subject, body and component. A name without a subject gets the default one,
// so the key made from the result has both parts.
VIO::Channel VIO::parseChannelName(const std::string& name)
{
    std::string full = name;
    if (full.find(kSubjectSeparator) == std::string::npos)
        full = std::string(kDefaultSubject) + kSubjectSeparator + full;
    const std::size_t colon = full.find(kSubjectSeparator);
    Channel channel;
    channel.subject = full.substr(0, colon);
    // The search starts behind the subject, so a blank in the subject does not split the name. The
    // first blank after it ends the body name.
    const std::size_t blank = full.find(kComponentSeparator, colon + 1);
    // Without a blank the component stays empty, and addLocalChannel then refuses the channel.
    if (blank == std::string::npos) {
        channel.body = full.substr(colon + 1);
    } else {
        channel.body = full.substr(colon + 1, blank - colon - 1);
        channel.component = full.substr(blank + 1);
    }
    return channel;
}

// The letter after "<" picks the triple and the letter after the next dash picks the axis: "<t-Y>"
// writes t[1]. Case matters, as t and T are different triples. False leaves the record unchanged.
bool VIO::setBodyComponent(BodyRecord& record, const std::string& component, float value)
{
    const std::size_t open = component.find('<');
    // Searching from "<" onwards passes over a dash that stands earlier in the text.
    const std::size_t dash = component.find('-', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || open + 1 >= component.size() || dash == std::string::npos ||
        dash + 1 >= component.size())
        return false;
    QX::Vector3* triple = nullptr;
    switch (component[open + 1]) {
    case 't':
        triple = &record.t;
        break;
    case 'a':
        triple = &record.a;
        break;
    case 'T':
        triple = &record.T;
        break;
    case 'A':
        triple = &record.A;
        break;
    default:
        return false;
    }
    switch (component[dash + 1]) {
    case 'X':
        (*triple)[0] = value;
        return true;
    case 'Y':
        (*triple)[1] = value;
        return true;
    case 'Z':
        (*triple)[2] = value;
        return true;
    default:
        return false;
    }
}

void VIO::readFrames(ByteReader& in)
{
    if (m_dataStart < 0)
        throw Unreadable("byte 0: the file has no sections");
    // The reader comes in at byte 0; this skips the header and the sections.
    in.seek(static_cast<std::size_t>(m_dataStart));
    // Each frame's first record of the local bodies and of the other
    // groups: its number and byte.
    using FirstRecords = std::map<std::uint32_t, std::pair<int, std::size_t>>;
    FirstRecords localFrames;
    FirstRecords otherFrames;
    // The number counts records of all groups from 1 and serves the messages.
    for (int index = 1; in.remaining() > 0; ++index) {
        const std::size_t at = in.position();
        const std::string piece = "record " + std::to_string(index) + " at byte " + std::to_string(at);
        m_place = {piece, "the file ends inside its length"};
        const int length = vioSignedBlockLength(in);
        // A length below 1 ends the frames; our writer never ends early,
        // so bytes after it are records a damaged length cut off.
        if (length < 1) {
            if (in.remaining() > 0)
                throw Unreadable(piece + ": length " + std::to_string(length) + " ends the frames but " +
                                 std::to_string(in.remaining()) + " bytes follow");
            break;
        }
        if (length < kRecordHeaderSize)
            throw Unreadable(piece + ": its length " + std::to_string(length) + " is shorter than its " +
                             std::to_string(kRecordHeaderSize) + "-byte group id and frame number");
        if (static_cast<std::size_t>(length) > in.remaining())
            throw Unreadable(piece + ": its length " + std::to_string(length) + " runs past the end of the file, " +
                             std::to_string(in.remaining()) + " bytes on");
        // The record gets its own reader, so its values cannot run into the next record, and the
        // outer reader already stands at that one.
        ByteReader record(in.readBytes(static_cast<std::size_t>(length)));
        // Read as signed, so an id of 0x8000 or more is negative and is refused below.
        const int groupId = static_cast<std::int16_t>(record.readU16());
        const std::uint32_t frame = record.readU32();
        if (groupId < 0 || groupId >= kGroupIdCount)
            throw Unreadable(piece + ": its group id " + std::to_string(groupId) + " is not one of 0 to " +
                             std::to_string(kGroupIdCount - 1));
        // Records of the other groups are passed over by their length.
        FirstRecords& frames = groupId == m_localGroupId ? localFrames : otherFrames;
        // try_emplace keeps the first record of a frame, so a repeated frame number does not move
        // the place a message names.
        frames.try_emplace(frame, index, at);
        if (groupId == m_localGroupId)
            readFrameRecord(record, frame, piece);
    }
    // Every group records every frame: a frame that one group records and
    // the local bodies do not, or the other way round, lost a record, or
    // bytes of one ran into another's. Read so, every later frame would
    // come one early, or one frame would mix two frames' values.
    if (localFrames.empty() || otherFrames.empty())
        return;
    // Both maps are sorted by frame number, so this finds the lowest frame that has no partner.
    // With local frames 1, 2, 3 and other frames 1, 3 it finds frame 2 among the local ones.
    const auto firstUnmatched = [](const FirstRecords& frames, const FirstRecords& others) {
        return std::find_if(frames.begin(), frames.end(),
                            [&others](const auto& entry) { return others.find(entry.first) == others.end(); });
    };
    const auto localOnly = firstUnmatched(localFrames, otherFrames);
    const auto otherOnly = firstUnmatched(otherFrames, localFrames);
    // When each side has a frame without a partner, the one whose record comes earlier in the file
    // is reported.
    const bool local = localOnly != localFrames.end() &&
                       (otherOnly == otherFrames.end() || localOnly->second.second < otherOnly->second.second);
    const auto unmatched = local ? localOnly : otherOnly;
    // The end of the chosen map is reached when neither side has an unmatched frame, and the file
    // passes.
    if (unmatched == (local ? localFrames.end() : otherFrames.end()))
        return;
    const auto& [index, at] = unmatched->second;
    throw Unreadable("record " + std::to_string(index) + " at byte " + std::to_string(at) + ": frame " +
                     std::to_string(unmatched->first) + " has a record of " +
                     (local ? "the local bodies but none of the other groups"
                            : "another group but none of the local bodies"));
}

// Values carry no names: the i-th value belongs to the i-th local channel. Two bodies of 6
// channels make 12 values, or 96 bytes.
void VIO::readFrameRecord(ByteReader& record, std::int64_t frame, const std::string& piece)
{
    const std::size_t valueBytes = record.remaining();
    if (valueBytes % kDoubleValueSize != 0)
        throw Unreadable(piece + ": its " + std::to_string(valueBytes) + " bytes of values are not a whole number of " +
                         std::to_string(kDoubleValueSize) + "-byte values");
    const std::size_t count = valueBytes / kDoubleValueSize;
    // The recorded count and the list of names can differ. Taking the smaller keeps the index
    // below inside m_localChannels.
    const std::size_t channels =
        std::min(static_cast<std::size_t>(getChannelCount(m_localGroupId)), m_localChannels.size());
    // Fewer values than channels are accepted; a body that none of the values reaches gets no
    // entry in the frame.
    if (count > channels)
        throw Unreadable(piece + ": it holds " + std::to_string(count) + " values, more than the " +
                         std::to_string(channels) + " channels of the local bodies");
    FrameRecord made;
    made.frame = frame;
    // Maps a body's slot to its place in this frame's list, -1 until its first value comes. The
    // channels of a body therefore need not stand next to each other.
    std::vector<int> bodyIndex(m_bodySlots.size(), -1);
    for (std::size_t i = 0; i < count; ++i) {
        const float value = static_cast<float>(record.readF64());
        const Channel& channel = m_localChannels[i];
        // A reference, so that the place set below is found again by the body's later channels.
        int& index = bodyIndex[static_cast<std::size_t>(channel.bodySlot)];
        if (index < 0) {
            index = static_cast<int>(made.bodies.size());
            // This reference holds until the list next grows, so it must not be used beyond this
            // block.
            BodyRecord& body = made.bodies.emplace_back();
            body.subject = channel.subject;
            body.body = channel.body;
            body.key = channel.subject + kSubjectSeparator + channel.body;
        }
        setBodyComponent(made.bodies[static_cast<std::size_t>(index)], channel.component, value);
    }
    m_frames.push_back(std::move(made));
}

// --- Scan and import ------------------------------------------------------------

int VIO::scanFile(const std::string& path)
{
    std::string bytes;
    std::string problem;
    if (!platform::os::readRegularFile(path, bytes, problem)) {
        showInfoMessage(kImportErrorTitle, kCannotOpenText + path);
        return kScanFailed;
    }
    // Read afresh, so that no subject of an earlier file is listed.
    if (!readSections(bytes)) {
        showUnreadable(path);
        return kScanFailed;
    }
    // The tree is rebuilt after the sections were read without fault; a failed scan leaves the
    // tree as it was.
    TransformNode& tree = getNodeTree();
    tree.reset();
    tree.setName(path);
    for (const std::string& subject : m_subjects) {
        auto node = std::make_unique<TransformNode>();
        node->setName(subject);
        tree.addChild(std::move(node));
    }
    return kScanDone;
}

void VIO::showUnreadable(const std::string& path) const
{
    // "<file>, <place>: <fault>", as the other readers name a place.
    showInfoMessage(kImportErrorTitle, kCannotReadText + path + ", " + m_readProblem);
}

QXData::CharacterData* VIO::motionCharacter() const
{
    // A retargeting import reads onto its reference character.
    return getImportRequest().motionCharacter();
}

void VIO::loadMotionFile(const std::string& path)
{
    // Checked ahead of beginImport, so that without a character neither the cursor nor the frames
    // of an earlier read are touched.
    QXData::CharacterData* character = motionCharacter();
    if (!character) {
        showInfoMessage(kImportErrorTitle, kSelectCharacterText);
        return;
    }
    FrameBufferIterator& cursor = beginImport(path);
    std::string bytes;
    std::string problem;
    if (!platform::os::readRegularFile(path, bytes, problem)) {
        showInfoMessage(kImportErrorTitle, kCannotOpenText + path);
        return;
    }
    readAndApply(bytes, path, *character, cursor);
}

void VIO::importMotionFromBytes(std::string_view bytes, const std::string& path)
{
    QXData::CharacterData* character = motionCharacter();
    if (!character) {
        showInfoMessage(kImportErrorTitle, kSelectCharacterText);
        return;
    }
    // The path serves the messages alone. beginImport runs as an argument, hence before any byte
    // is parsed.
    readAndApply(bytes, path, *character, beginImport(path));
}

FrameBufferIterator& VIO::beginImport(const std::string& path)
{
    FrameBufferIterator* cursor = getImportRequest().cursor;
    // A missing cursor throws, unlike a missing character or an unreadable file, which show a
    // message and return.
    if (!cursor)
        throw QXException("The V file " + path + " was not imported: there is no frame buffer to read it into.");
    cursor->resetToStart();
    cursor->goToStart();
    reset();
    return *cursor;
}

void VIO::readAndApply(std::string_view bytes, const std::string& path, QXData::CharacterData& character,
                       FrameBufferIterator& cursor)
{
    // The whole file is parsed before the first joint changes, so a fault in the last record still
    // leaves the character's motion untouched.
    if (!readFile(bytes)) {
        showUnreadable(path);
        return;
    }
    applyFrames(character, cursor);
}

void VIO::applyFrames(QXData::CharacterData& character, FrameBufferIterator& cursor)
{
    if (m_frames.empty())
        return;
    // The frame numbers span the import, but only the records the file
    // holds are applied: numbers with gaps never reach past the last one.
    const std::int64_t span = m_frames.back().frame - m_frames.front().frame + 1;
    // Frames 1, 2 and 5 span 5 but are 3 records, so 3 are applied, one after another without
    // gaps.
    const std::int64_t count = std::min<std::int64_t>(span, static_cast<std::int64_t>(m_frames.size()));
    // A last frame number below the first gives a span of 0 or less, and nothing is applied.
    if (count < 1)
        return;
    const int frames = static_cast<int>(count);
    // Applying fills the second half of the progress range: 10 frames give a range of 0 to 20 that
    // starts at 10.
    reportRange(0, 2 * frames);
    reportPosition(frames);
    cursor.goToFrame(1);
    for (int i = 0; i < frames; ++i) {
        reportPosition(frames + i);
        applyFrame(m_frames[static_cast<std::size_t>(i)].bodies, character, cursor);
        // No step after the last record, which could append a frame without values.
        if (i + 1 < frames)
            cursor.advanceOrAppend();
    }
    cursor.setFrameRate(m_fileFrameRate);
}

// Writes one record's bodies into the frame at the cursor. A body without a joint of its name is
// skipped, and a joint without a body keeps what it has.
void VIO::applyFrame(const std::vector<BodyRecord>& bodies, QXData::CharacterData& character,
                     FrameBufferIterator& cursor)
{
    const IOOptions& options = getImportOptions();
    for (const BodyRecord& body : bodies) {
        // The bodies of every subject are applied by body name.
        QXData::StoredJoint* joint = character.findRelationship(body.body);
        if (!joint)
            continue;
        // The IO name takes the subject as well as the body, although the joint was looked up by
        // the body alone.
        joint->setIOName(body.key);
        // A reference into the buffer: the assignments below change the joint's stored frame
        // directly. Row 3 of the matrix holds the translation.
        QX::Matrix4& tm = joint->getTMForBufferRef(&cursor);
        const QX::Vector3 position = options.importLength(body.t);
        for (int axis = 0; axis < 3; ++axis)
            tm(3, axis) = position[axis];
        tm(3, 3) = 1.0f;
        // The angle unit scales the helical vector's length, its angle, alone.
        ViconRotation::setRotationFromHelical(tm, options.fromAngleUnit(body.a));
        // Other joints are relative to their parent, so the file's up axis and reference frame
        // concern the root alone.
        if (!joint->isRootJoint())
            continue;
        // The two steps undo writeJointValues in reverse order: it brings the root into the
        // reference frame and then turns the axis, so the turn comes off first.
        if (!options.isYUp)
            tm.multiplyInverse(ViconRotation::upAxisTurn());
        if (options.refFrame == ObjectNode::WorldFrame)
            tm.multiplyInverse(character.getTMForBuffer(&cursor));
    }
}

// --- Writing ----------------------------------------------------------------

void VIO::exportFile(const std::string& path)
{
    // The bytes are complete before the file is written, so an export refused by an exception does
    // not touch the file at the path.
    writeTextFile(path, buildFile(path));
}

std::string VIO::buildFile(const std::string& path)
{
    const ExportRequest& request = getExportRequest();
    QXData::CharacterData* character = request.character;
    FrameBufferIterator* cursor = request.cursor;
    // A missing character counts as a missing root, so the single test below covers both along
    // with the cursor.
    QXData::StoredJoint* root = character ? character->getRoot() : nullptr;
    if (!root || !cursor)
        throw QXException("The V file " + path + kNotWrittenText + kNoCharacterToWrite);
    requireRecordedMotion(path, kKey, kExportNeeds);
    std::vector<QXData::StoredJoint*> joints;
    vioCollectJoints(*root, joints);
    // Has to come before the descriptors and records are built, because their lengths are cast to
    // 16 bits without another check.
    checkWritable(joints, path);

    // Both are built ahead of the output because the section header in front of them holds their
    // total size.
    const std::string local = buildGroupDescriptor(joints, kLocalGroup);
    const std::string global = buildGroupDescriptor(joints, kGlobalGroup);
    ByteWriter out;
    out.writeBytes(kSignature);
    out.writeU16(kWrittenVersion);
    // The descriptors and the u16 0 that ends them.
    out.writeI32(static_cast<std::int32_t>(local.size() + global.size() + sizeof(std::uint16_t)));
    const std::string sectionName = kDataGroupSection;
    out.writeBytes(sectionName);
    // The reader takes a name field of fixed size, so the rest is filled with NULs.
    out.writeZeros(kSectionNameSize - sectionName.size());
    out.writeBytes(local);
    out.writeBytes(global);
    out.writeU16(0);
    // A header of zeros has size 0, which ends the section list; the records follow straight
    // behind it.
    out.writeZeros(kSectionHeaderSize);

    const int channelCount = static_cast<int>(joints.size()) * kChannelsPerJoint;
    const int end = request.lastFrame;
    // The request counts frames from 0 and the cursor from 1. For first frame 10 and last frame 12
    // the cursor visits 11, 12 and 13, written as frames 1, 2 and 3.
    cursor->goToFrame(request.firstFrame + 1);
    for (std::uint32_t frame = 1;; ++frame) {
        // Each frame needs a record of both groups, since readFrames refuses a frame that one
        // group has and the other lacks.
        writeFrameRecord(out, kLocalGroup, *root, channelCount, frame);
        writeFrameRecord(out, kGlobalGroup, *root, channelCount, frame);
        // Tested after writing, so at least one frame is written. The loop also ends when the
        // cursor cannot step on, even short of the last frame.
        if (cursor->getFrameNumber() >= end + 1 || !cursor->goOneStepForwardUnbounded())
            break;
    }
    return out.take();
}

// Adds up the bytes that the descriptor and the frame record would take, joint by joint, so the
// message can name the joint that crosses the limit.
void VIO::checkWritable(const std::vector<QXData::StoredJoint*>& joints, const std::string& path) const
{
    const std::string refused = "The V file " + path + " was not written: the joint ";
    std::size_t longestComponent = 0;
    for (const char* component : kLocalComponents)
        longestComponent = std::max(longestComponent, std::strlen(component));
    // The larger head of the two groups is used, so that one sum holds for both descriptors.
    std::size_t descriptor = std::max(vioDescriptorHeadSize(kLocalGroup), vioDescriptorHeadSize(kGlobalGroup));
    std::size_t record = kRecordHeaderSize;
    for (QXData::StoredJoint* joint : joints) {
        const std::string& name = joint->getIONameOrName();
        // The channel name, its blank and its NUL.
        if (name.size() + 1 + longestComponent + 1 > static_cast<std::size_t>(kLongestName))
            throw QXException(refused + joint->getName() + " has a name too long for the file's channel names (" +
                              name + ").");
        descriptor += vioChannelBytes(*joint);
        // Six 8-byte values make 48 bytes a joint; with the 6-byte header, 20 joints take 6 + 960
        // = 966.
        record += kChannelsPerJoint * kDoubleValueSize;
        if (descriptor > static_cast<std::size_t>(kLongestBlock) || record > static_cast<std::size_t>(kLongestBlock))
            throw QXException(refused + joint->getName() +
                              " takes the character past the channels a group of the file can hold.");
    }
}

std::string VIO::buildGroupDescriptor(const std::vector<QXData::StoredJoint*>& joints, int groupId) const
{
    const std::string name = vioGroupName(groupId);
    // The fields are gathered apart because their length comes first in the file. That length does
    // not count its own two bytes, as readSectionList expects.
    ByteWriter body;
    body.writeU16(static_cast<std::uint16_t>(groupId));
    vioWriteCountedText(body, name);
    body.writeU8(kDoubleValueType);
    body.writeU8(kDoubleValueSize);
    body.writeF32(getExportRequest().frameRate);
    body.writeU16(static_cast<std::uint16_t>(joints.size() * kChannelsPerJoint));
    for (QXData::StoredJoint* joint : joints)
        appendChannelNames(body, *joint, groupId);
    ByteWriter descriptor;
    descriptor.writeU16(static_cast<std::uint16_t>(body.size()));
    descriptor.writeBytes(body.bytes());
    return descriptor.take();
}

void VIO::appendChannelNames(ByteWriter& out, QXData::StoredJoint& joint, int groupId)
{
    // The order of the components must agree with the values writeJointValues puts out: three for
    // the rotation, then three for the position.
    for (const char* component : vioComponents(groupId))
        vioWriteCountedText(out, joint.getIONameOrName() + kComponentSeparator + component);
}

void VIO::writeFrameRecord(ByteWriter& out, int groupId, QXData::StoredJoint& root, int channelCount,
                           std::uint32_t frame)
{
    // The length leaves out its own field: 20 joints have 120 channels, so it is 6 + 8 * 120 =
    // 966. The channel count must match the joints visited below.
    out.writeU16(static_cast<std::uint16_t>(kRecordHeaderSize + kDoubleValueSize * channelCount));
    out.writeU16(static_cast<std::uint16_t>(groupId));
    out.writeU32(frame);
    // The identity stands in as the root's parent, so the root's global values are its own.
    writeJointValues(out, groupId, root, QX::Matrix4::identity());
}

void VIO::writeJointValues(ByteWriter& out, int groupId, QXData::StoredJoint& joint, const QX::Matrix4& parent)
{
    const IOOptions& options = getExportOptions();
    FrameBufferIterator* cursor = getExportRequest().cursor;
    // A copy, so the changes below do not reach the recorded motion.
    QX::Matrix4 tm = joint.getTMForBuffer(cursor);
    if (joint.isRootJoint()) {
        if (WorldAccessor* world = WorldAccessor::getInstance())
            if (ObjectNode* top = world->getWorldNode())
                top->setDirtyRecursive();
        // Replaces the root's matrix with the one in the chosen reference frame. In the global
        // group this and the axis turn pass on to the whole chain.
        joint.getTM(tm, options.refFrame, cursor);
        if (!options.isYUp)
            tm.multiply(ViconRotation::upAxisTurn());
    }
    // Global values are composed along the chain; local ones stay relative
    // to the parent joint.
    if (groupId == kGlobalGroup)
        tm.multiply(parent);

    QX::Vector3 axis;
    float angle = 0.0f;
    tm.getRotation().toAxisAngle(axis, angle);
    // With an axis of length 1 the vector written has the angle as its length: 0.5 about Y gives
    // 0, 0.5, 0.
    axis.normalize();
    for (int i = 0; i < 3; ++i)
        out.writeF64(static_cast<double>(angle * axis[i]));
    const QX::Vector3 position = options.exportLength(QX::Vector3(tm(3, 0), tm(3, 1), tm(3, 2)));
    for (int i = 0; i < 3; ++i)
        out.writeF64(static_cast<double>(position[i]));

    // Children follow their parent at once, matching vioCollectJoints. They receive this joint's
    // matrix, which the local group passes along without using it.
    for (int i = 0; i < joint.getNumChildJoints(); ++i) {
        if (QXData::StoredJoint* child = joint.getChildJoint(i))
            writeJointValues(out, groupId, *child, tm);
    }
}
