/*
 * Drives the VIO motion format through exports, in-memory builds, scans and imports, then compares
 * bytes, parsed records or joint matrices frame by frame. A test usually makes a VIO first and
 * builds a VCharacter on it, which records frames and puts its own import and export requests into
 * that VIO; an import before that has no character to fill. Poses leave through exportFile or
 * buildFile and come back through importMotion, importMotionFromBytes or readFile. Damaged input
 * is assembled by VPieces from the small byte helpers, whose length fields can be made to disagree
 * with what follows them. Import and scan faults arrive as message boxes, caught by
 * VShownMessages, while export faults arrive as exceptions.
 */
#include "fileio/formats/VIO.h"

#include "base/core/errors/QXException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "fileio/formats/ViconRotation.h"
#include "fileio/tests/RegisteredFormats.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/MessageHook.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "tests/support/MatrixNear.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataFile.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::StoredJoint;

namespace {

// Looser than an exact match because the round trip scales metres to millimetres and turns
// matrices into helical triples and back in floating point.
constexpr float kVTolerance = 1e-4f;
// Pi as a float. Divided by 180 it converts degrees to radians: the number 1.5707963 read as
// degrees becomes about 0.0274 radians.
constexpr float kVHalfTurn = 3.14159265f;

std::string vFixturePath(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/v/" + name;
}

// The boxes the format shows, as "title: text", for the scope's length.
class VShownMessages {
public:
    // The hook captures this, so the object must stay at one address while it is installed; that
    // is why copying is deleted. The hook that was there before is kept and put back by the
    // destructor, so instances must end in the reverse order of their creation, as block scopes
    // ensure.
    VShownMessages()
    {
        m_previous = platform::os::setMessageHook(
            [this](const std::string& caption, const std::string& text, platform::os::MessageIcon icon) {
                // Checked inside the hook, so a box with another icon fails whichever test caused
                // it, even one that looks at the texts alone.
                EXPECT_EQ(platform::os::MessageIcon::Information, icon);
                shown.push_back(caption + ": " + text);
            });
    }
    // The body of a destructor runs before the members are destroyed, so the hook is out of use
    // before the list it appends to goes away.
    ~VShownMessages() { platform::os::setMessageHook(m_previous); }
    VShownMessages(const VShownMessages&) = delete;
    VShownMessages& operator=(const VShownMessages&) = delete;

    std::vector<std::string> shown;

private:
    platform::os::MessageHook m_previous;
};

// Builds a joint matrix from a helical rotation, whose direction is the axis and whose length is
// the angle in radians, and a translation in metres. (0, 0, 1.5707963) is a quarter turn about Z.
// The translation sits in row 3, so element (3, 1) is the Y offset that many tests read directly.
QX::Matrix4 vPose(const QX::Vector3& helical, float x, float y, float z)
{
    QX::Matrix4 m;
    ViconRotation::setRotationFromHelical(m, helical);
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
    return m;
}

// A turn of half a revolution about one axis, written exactly.
QX::Matrix4 vHalfTurn(int axis, float x, float y, float z)
{
    // A zero helical gives the identity, so only the diagonal has to change. Axis 1 yields the
    // diagonal -1, 1, -1. Going through a helical of pi instead would bring in the rounding of
    // sine and cosine, and the byte comparison could then differ in the last digits.
    QX::Matrix4 m = vPose(QX::Vector3(0.0f, 0.0f, 0.0f), x, y, z);
    for (int i = 0; i < 3; ++i)
        m(i, i) = i == axis ? 1.0f : -1.0f;
    return m;
}

// A character Hips > Spine > Head (the root is Hips) recorded in a buffer
// of its own that holds frames 0 and 1, or more when asked, and lent to the
// format's imports and exports.
class VCharacter {
public:
    // The order matters: the joints are named, linked and marked first, then registered with the
    // buffer, and only then are frames recorded. The requests come last, when the character and
    // its frames are complete.
    explicit VCharacter(VIO& io, int recordedFrames = 1)
    {
        character.getRoot()->setName("Hips");
        StoredJoint* parent = character.getRoot();
        for (const char* name : {"Spine", "Head"}) {
            std::unique_ptr<QXData::SkeletalJointData> joint = io.makeSkeletalJoint(QXFileIO::kOrdinaryBone);
            joint->setName(name);
            // Half a metre along the parent's Y gives each joint a pose that is not the identity,
            // so a pose left alone by an import can be told from one that was reset.
            joint->getLocalTMRef()(3, 1) = 0.5f;
            // The bare pointer is taken before the move empties the unique_ptr. The character then
            // owns the joint, while the parent link and the next round of the loop work with the
            // pointer.
            QXData::SkeletalJointData* added = joint.get();
            character.addRelationship(std::move(joint));
            parent->addChildJoint(added);
            parent = added;
        }
        // Joints read from files carry their animation; these are marked so.
        character.getRoot()->setAddToFrameBuffer(true);
        for (const auto& [name, joint] : character.getRelationships())
            joint->setAddToFrameBuffer(true);
        FrameBufferPositions::setCurrent(&cursor());
        character.registerBufferedTransforms(nullptr, &cursor());
        // The count includes frame 0, so the default of one recorded frame stops at a count of 2
        // and a request for three stops at 4. Motion is posed and exported from frame 1 on.
        while (cursor().getNumFrames() < recordedFrames + 1)
            cursor().recordNextFrame();
        // With no result named, an import writes onto the target itself. Both requests hold
        // addresses of this object's members, so io must not use them after this object is gone.
        // Building a second VCharacter on the same io replaces them.
        io.setImportRequest({.target = &character, .cursor = &cursor()});
        io.setExportRequest(io.makeExportRequest(&character, &cursor()));
    }
    ~VCharacter()
    {
        // The current cursor is cleared only if it is still this one's. With two characters alive
        // the later one has taken the place, and destroying the earlier one must not unset it.
        if (FrameBufferPositions::getCurrent() == &cursor())
            FrameBufferPositions::setCurrent(nullptr);
    }
    VCharacter(const VCharacter&) = delete;
    VCharacter& operator=(const VCharacter&) = delete;

    FrameBufferIterator& cursor() { return buffer.getRecordIterator(); }
    // Finds the root as well as the added joints, so "Hips" works here like "Spine" and "Head".
    StoredJoint& joint(const std::string& name) { return character.getRelationship(name); }
    QX::Matrix4 at(const std::string& name, int frame)
    {
        // A copy of the iterator is moved to the frame, so the recording cursor stays where it is
        // and looking at a pose does not change where a later import or export starts.
        FrameBufferIterator look(cursor());
        look.goToFrame(frame);
        return joint(name).getTMForBuffer(&look);
    }
    // Overwrites a pose in a frame that is already recorded; the frame must be within the number
    // asked of the constructor. It records nothing itself, so the frame count is unchanged.
    void pose(const std::string& name, int frame, const QX::Matrix4& tm)
    {
        FrameBufferIterator look(cursor());
        look.goToFrame(frame);
        joint(name).getTMForBufferRef(&look) = tm;
    }

    CharacterData character;
    FrameBuffer buffer;
};

// Little-endian pieces of a V file for the damaged cases.
std::string vCounted(const std::string& text)
{
    platform::os::ByteWriter out;
    // The count covers the closing zero: "Spine" is written as 6, five letters and a zero, 7 bytes
    // in all. It is a single byte, so text of 255 letters or more would wrap it.
    out.writeU8(static_cast<std::uint8_t>(text.size() + 1));
    out.writeBytes(text);
    out.writeU8(0);
    return out.take();
}

// The size field counts the content alone, not the 32-byte header of size and name. It is passed
// apart from the content so that a damaged case can state a size the content does not have.
std::string vSection(const std::string& name, const std::string& content, std::int32_t size)
{
    platform::os::ByteWriter out;
    out.writeI32(size);
    out.writeBytes(name);
    // The name must not be longer than its field. Shorter names are padded with zeros; one of
    // exactly 28 letters fills the field and leaves no zero after it.
    out.writeZeros(VIO::kSectionNameSize - name.size());
    out.writeBytes(content);
    return out.take();
}

// The count is written as given and not taken from the channel list, so the two can disagree. The
// fields before the first channel take 10 bytes plus the counted name.
std::string vDescriptorBody(std::uint16_t id, const std::string& name, std::uint16_t count,
                            const std::vector<std::string>& channels)
{
    platform::os::ByteWriter out;
    out.writeU16(id);
    out.writeBytes(vCounted(name));
    out.writeU8(VIO::kDoubleValueType);
    out.writeU8(VIO::kDoubleValueSize);
    out.writeF32(30.0f);
    out.writeU16(count);
    for (const std::string& channel : channels)
        out.writeBytes(vCounted(channel));
    return out.take();
}

// Puts the length before a descriptor or a record. An honest length leaves out its own two bytes:
// a record of six channels has 6 + 6 * 8 = 54 bytes of body and takes 56 in the file.
std::string vBlock(const std::string& body, std::uint16_t length)
{
    platform::os::ByteWriter out;
    out.writeU16(length);
    out.writeBytes(body);
    return out.take();
}

// A 16-bit group id and a 32-bit frame number, 6 bytes, then 8 bytes for each value. The values
// carry no names: their order must be that of the channels in the group's descriptor.
std::string vRecordBody(std::uint16_t group, std::uint32_t frame, const std::vector<double>& values)
{
    platform::os::ByteWriter out;
    out.writeU16(group);
    out.writeU32(frame);
    for (double value : values)
        out.writeF64(value);
    return out.take();
}

// A sound file with one local group of a body's six channels and one record
// of them; each damaged case changes one piece of it.
struct VPieces {
    // With the five-letter "Spine" each channel name takes 13 bytes, which fixes the byte
    // positions quoted in the damaged cases: descriptor at 36, channels at 62 and 75, end of
    // sections at 142, record at 174, end of file at 230. Another body name moves everything from
    // the second channel on.
    std::string body = "Spine";
    // Unless given, the record holds 0, 0.5, 1 and so on.
    std::vector<double> values;
    // The second part needs its explicit length, because a string built from the bare literal
    // would stop at the zero byte and the header would be three bytes long.
    std::string header = std::string("V#") + std::string("\x01\x00", 2);
    std::uint16_t groupId = 0;
    // Changes the stated count alone; bytes() still lists six channels. A count of 5 leaves the
    // last name as spare bytes in the descriptor, which the reader accepts, so the fault shows up
    // at the record.
    std::uint16_t channelCount = 6;
    // Each slack is added to a length field and leaves the content as it is, so a positive one
    // claims bytes beyond the piece and a negative one stops short of its end.
    int descriptorSlack = 0;
    int sectionSlack = 0;
    std::string sectionName = VIO::kDataGroupSection;
    std::uint16_t recordGroup = 0;
    // Used only while values is empty. With the default 6 the record holds 0, 0.5, 1, 1.5, 2, 2.5,
    // so the translation is 1.5, 2, 2.5 millimetres and the Spine's Y reads as 0.002 metres.
    int recordValues = 6;
    int recordSlack = 0;
    // Bytes dropped from the finished file. Cases that want a certain length left set it to
    // bytes().size() minus that length, which works because the call is made while this is still
    // 0.
    std::size_t cutAtEnd = 0;
    // Bytes after the record.
    std::string after;
    // In place of the first channel's component, when given.
    std::string firstComponent;

    // Builds the whole file from the current fields on each call: header, one section with one
    // descriptor, an all-zero section header that ends the sections, one record of frame 1, then
    // the extra bytes. Lengths are computed from the real pieces before slack is added, so
    // changing one field damages one piece and keeps the rest consistent.
    std::string bytes() const
    {
        std::vector<std::string> channels;
        // The list is empty only in the first round, so the replacement reaches the first channel
        // alone. A replacement of "<a-Y>" therefore meets the genuine "<a-Y>" in the second
        // channel, and the repeat is reported there.
        for (const char* component : VIO::kLocalComponents)
            channels.push_back(body + ' ' + (channels.empty() && !firstComponent.empty() ? firstComponent : component));
        const std::string group = vDescriptorBody(groupId, VIO::kLocalGroupName, channelCount, channels);
        // The two zero bytes are a block length of 0, which ends the descriptors. They belong to
        // the section, so its size is 102 bytes of descriptor, 2 of length and 2 of end mark, 106.
        const std::string descriptors =
            vBlock(group, static_cast<std::uint16_t>(group.size() + descriptorSlack)) + std::string(2, '\0');
        std::vector<double> recorded = values;
        if (values.empty())
            for (int i = 0; i < recordValues; ++i)
                recorded.push_back(0.5 * i);
        const std::string record = vRecordBody(recordGroup, 1, recorded);
        std::string file = header +
                           vSection(sectionName, descriptors,
                                    static_cast<std::int32_t>(descriptors.size()) + sectionSlack) +
                           std::string(VIO::kSectionHeaderSize, '\0') +
                           vBlock(record, static_cast<std::uint16_t>(record.size() + recordSlack)) + after;
        file.resize(file.size() - cutAtEnd);
        return file;
    }
};

class VIOTest : public ::testing::Test {
protected:
    // gtest runs this once before the first test of the suite, so the individual tests can rely on
    // the registration without doing it themselves.
    static void SetUpTestSuite() { jointtest::registerOnce(); }
};

// --- Writing ------------------------------------------------------------------

TEST_F(VIOTest, WritesTheFixtureByteForByte)
{
    VIO io;
    VCharacter figure(io, 2);
    // Exact half turns and metres, so that every written number is exact.
    figure.pose("Hips", 1, vPose(QX::Vector3(0.0f, 0.0f, 0.0f), 0.0f, 1.0f, 0.0f));
    figure.pose("Spine", 1, vHalfTurn(1, 0.0f, 0.5f, 0.0f));
    figure.pose("Head", 1, vPose(QX::Vector3(0.0f, 0.0f, 0.0f), 0.0f, 0.25f, 0.0f));
    figure.pose("Hips", 2, vHalfTurn(0, 0.5f, 1.0f, 0.0f));
    figure.pose("Spine", 2, vPose(QX::Vector3(0.0f, 0.0f, 0.0f), 0.0f, 0.5f, 0.0f));
    figure.pose("Head", 2, vHalfTurn(1, 0.0f, 0.25f, 0.0f));
    // With Y up the root is written without the turn to Z up, so its numbers stay exact as well.
    // This must be set before the export.
    io.getExportOptions().isYUp = true;
    TempDir folder;
    const std::string path = (folder / "take.v").string();
    io.exportFile(path);
    // Pins the layout as well as the numbers: a change in field order, padding, names or lengths
    // fails here even if the reader still accepts the result.
    EXPECT_EQ(testsupport::readTestDataFile("v/written_three_joints.v"), TempDir::readFile(path));
}

TEST_F(VIOTest, AWrittenFileReadBackGivesEveryJointsMotion)
{
    // Hips, Spine and Head at frames 1 to 3.
    const std::vector<std::vector<QX::Matrix4>> poses = {
        {vPose(QX::Vector3(0.1f, 0.2f, -0.3f), 0.2f, 0.9f, -0.1f),
         vPose(QX::Vector3(0.0f, 1.2f, 0.4f), 0.0f, 0.5f, 0.0f),
         vPose(QX::Vector3(-2.0f, 0.5f, 0.1f), 0.01f, 0.25f, 0.02f)},
        {vPose(QX::Vector3(0.3f, -0.2f, 0.9f), 0.4f, 0.8f, 0.3f),
         vPose(QX::Vector3(2.5f, 0.0f, 0.0f), 0.0f, 0.5f, 0.1f),
         vPose(QX::Vector3(0.0f, 0.0f, 0.0f), 0.0f, 0.3f, 0.0f)},
        {vPose(QX::Vector3(0.0f, 0.0f, 3.0f), -0.5f, 1.1f, 0.0f),
         vPose(QX::Vector3(0.7f, 0.7f, 0.7f), 0.1f, 0.4f, 0.0f),
         vPose(QX::Vector3(0.0f, -1.0f, 0.2f), 0.0f, 0.2f, -0.05f)},
    };
    const std::vector<std::string> names = {"Hips", "Spine", "Head"};
    VIO writer;
    VCharacter source(writer, 3);
    for (int frame = 1; frame <= 3; ++frame)
        for (std::size_t j = 0; j < names.size(); ++j)
            source.pose(names[j], frame, poses[static_cast<std::size_t>(frame - 1)][j]);
    // buildFile returns the bytes that would go to disk; the name is only passed along, and no
    // file of that name is needed.
    const std::string bytes = writer.buildFile("walk.v");

    // Default options both ways: millimetres, radians, the file Z up.
    VIO reader;
    VCharacter target(reader);
    reader.importMotionFromBytes(bytes, "walk.v");
    EXPECT_EQ(4, target.cursor().getNumFrames());
    // The rate comes from the file, so the buffer takes the writer's rate whatever it had before.
    EXPECT_FLOAT_EQ(VIO::kExportFrameRate, target.buffer.getFrameRate());
    for (int frame = 1; frame <= 3; ++frame)
        for (const std::string& name : names)
            EXPECT_TRUE(testsupport::nearMatrix(target.at(name, frame), source.at(name, frame), kVTolerance))
                << name << " at frame " << frame;
    // An import gives each joint it fills the key of its body, subject and name joined by a colon,
    // as IO name. A body written without a subject is read under the default one.
    EXPECT_EQ("character:Spine", target.joint("Spine").getIONameOrName());

    // In the file the root's +Y is +Z, in millimetres; its children stay as
    // they are.
    ASSERT_TRUE(reader.readFile(bytes));
    const VIO::BodyRecord& hips = reader.getFrames().front().bodies.front();
    EXPECT_EQ("Hips", hips.body);
    EXPECT_NEAR(200.0f, hips.t[0], 1e-2f);
    EXPECT_NEAR(100.0f, hips.t[1], 1e-2f);
    EXPECT_NEAR(900.0f, hips.t[2], 1e-2f);
    const VIO::BodyRecord& head = reader.getFrames().front().bodies.back();
    EXPECT_NEAR(10.0f, head.t[0], 1e-3f);
    EXPECT_NEAR(250.0f, head.t[1], 1e-3f);
    EXPECT_NEAR(20.0f, head.t[2], 1e-3f);
}

TEST_F(VIOTest, ChannelsAreNamedByIONamesAndTheGroupsCountThem)
{
    VIO io;
    VCharacter figure(io, 2);
    figure.joint("Head").setIOName("Skull");
    const std::string bytes = io.buildFile("named.v");
    VIO reader;
    ASSERT_TRUE(reader.readFile(bytes));
    EXPECT_EQ(std::vector<std::string>{VIO::kDefaultSubject}, reader.getSubjects());
    std::vector<std::string> bodies;
    // Each body has six local channels, so picking the first component lists it once, in the order
    // of the file.
    for (const VIO::Channel& channel : reader.getLocalChannels())
        if (channel.component == VIO::kLocalComponents[0])
            bodies.push_back(channel.body);
    EXPECT_EQ((std::vector<std::string>{"Hips", "Spine", "Skull"}), bodies);
    EXPECT_EQ(VIO::kLocalGroup, reader.getLocalGroupId());
    EXPECT_EQ(VIO::kGlobalGroup, reader.getGlobalGroupId());
    const int channels = 3 * VIO::kChannelsPerJoint;
    EXPECT_EQ(channels, reader.getChannelCount(VIO::kLocalGroup));
    EXPECT_EQ(channels, reader.getChannelCount(VIO::kGlobalGroup));
    // Two frames of two records each: a length, then 6 + 8 bytes a channel.
    ASSERT_EQ(2u, reader.getFrames().size());
    EXPECT_EQ(1, reader.getFrames()[0].frame);
    EXPECT_EQ(2, reader.getFrames()[1].frame);
    // With 18 channels a record takes 2 + 6 + 8 * 18 = 152 bytes. Two frames with a local and a
    // global record each make 608 bytes after the start of the data, and the file must end right
    // there, with no closing length.
    const std::size_t record = 2 + VIO::kRecordHeaderSize + VIO::kDoubleValueSize * channels;
    EXPECT_EQ(static_cast<std::size_t>(reader.getDataStart()) + 2 * 2 * record, bytes.size());
}

TEST_F(VIOTest, TheWriterRefusesWhatCannotBeReadBack)
{
    // A channel name adds a space and a five-letter component, so 120 letters make 126, and the
    // closing zero brings the count byte to 127, the most a signed byte holds. One letter more
    // would make it 128.
    const std::string longest(120, 'n');
    struct Case {
        const char* what;
        std::function<void(CharacterData&)> build;
        std::string refusedJoint; // empty: the file is written
    };
    const auto addChain = [](CharacterData& character, const std::vector<std::string>& names) {
        StoredJoint* parent = character.getRoot();
        for (const std::string& name : names) {
            auto joint = std::make_unique<QXData::NullRelationshipData>();
            joint->setName(name);
            // As in VCharacter, the pointer is taken before ownership moves to the character, and
            // each joint hangs under the one before, so the order of the names is the order of the
            // chain.
            StoredJoint* added = joint.get();
            character.addRelationship(std::move(joint));
            parent->addChildJoint(added);
            parent = added;
        }
    };
    std::vector<std::string> many;
    for (int i = 0; i < 460; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "j%03d", i);
        many.push_back(name);
    }
    const std::vector<Case> cases = {
        {"a name that just fits its channel names", [&](CharacterData& c) { addChain(c, {longest}); }, ""},
        {"a name one byte too long", [&](CharacterData& c) { addChain(c, {longest + "x"}); }, longest + "x"},
        {"an IO name too long", [&](CharacterData& c) {
             addChain(c, {"Arm"});
             // The IO name is what the file would hold, so it is the one measured, yet the message
             // names the joint as the user sees it, "Arm".
             c.getRelationship("Arm").setIOName(longest + "yz");
         }, "Arm"},
        // "root" and 453 joints of four letters fill a descriptor's 32767
        // bytes but for 54; the next joint is refused.
        {"more channels than a descriptor holds", [&](CharacterData& c) { addChain(c, many); }, "j453"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VIO io;
        CharacterData character;
        c.build(character);
        FrameBuffer buffer;
        FrameBufferIterator& cursor = buffer.getRecordIterator();
        character.registerBufferedTransforms(nullptr, &cursor);
        // One recorded frame is enough to have something to export, since the refusals depend on
        // the names and not on the motion.
        cursor.recordNextFrame();
        io.setExportRequest(io.makeExportRequest(&character, &cursor));
        TempDir folder;
        const std::string path = (folder / "out.v").string();
        // The old content shows that the names are checked before the file is opened for writing;
        // a refused export must leave an existing file as it was.
        TempDir::writeFile(path, "kept");
        const std::string message = testsupport::messageOf<QXException>([&] { io.exportFile(path); });
        if (c.refusedJoint.empty()) {
            EXPECT_EQ("no exception", message);
            VIO reader;
            EXPECT_TRUE(reader.readFile(TempDir::readFile(path)));
            // Two joints, the root and the long one, with six local channels each.
            EXPECT_EQ(12u, reader.getLocalChannels().size());
            continue;
        }
        EXPECT_NE(std::string::npos, message.find(path)) << message;
        // The space after the name keeps a longer name that merely begins the same way from
        // passing.
        EXPECT_NE(std::string::npos, message.find("the joint " + c.refusedJoint + " ")) << message;
        EXPECT_EQ("kept", TempDir::readFile(path));
    }
}

TEST_F(VIOTest, AFileThatCannotBeWrittenIsReported)
{
    VIO io;
    VCharacter figure(io);
    TempDir folder;
    TempDir::writeFile(folder / "taken", "a file where a folder should be");
    const std::string path = (folder / "taken" / "take.v").string();
    // The words, then the reason: a file stands where the folder should.
    const std::string message = testsupport::messageOf<QXException>([&] { io.exportFile(path); });
    // Searching backwards from position 0 can match only at the start, so the message has to begin
    // with these words. The system's reason is compared separately through strerror, because its
    // wording depends on the platform.
    EXPECT_EQ(0u, message.rfind("ERROR: Could not open file: " + path + " for writing. " + path + ": ", 0)) << message;
    EXPECT_NE(std::string::npos, message.find(std::strerror(ENOTDIR))) << message;
}

// --- Reading ------------------------------------------------------------------

TEST_F(VIOTest, OtherSectionsAndGroupsAreSkippedAndUnknownBodiesIgnored)
{
    VIO io;
    VCharacter figure(io);
    const QX::Matrix4 headBefore = figure.at("Head", 1);
    // Y up and the character's own frame keep the root free of the up-axis turn and of the
    // character's placement, so the expected matrices are the file's numbers after scaling alone.
    io.getImportOptions().isYUp = true;
    io.getImportOptions().refFrame = ObjectNode::CharacterFrame;
    VShownMessages messages;
    io.importMotion(vFixturePath("two_subjects.v"), io.getImportRequest());
    EXPECT_TRUE(messages.shown.empty());

    EXPECT_EQ((std::vector<std::string>{"Ann", "Bob"}), io.getSubjects());
    // The local group is 3 and the global one 1, unlike the ids the writer uses, so the reader has
    // to find them in the file's descriptors. Groups 2 and 4 are counted, but their records give
    // no body any values.
    EXPECT_EQ(3, io.getLocalGroupId());
    EXPECT_EQ(1, io.getGlobalGroupId());
    EXPECT_EQ(2, io.getChannelCount(2));
    EXPECT_EQ(3, io.getChannelCount(4));
    EXPECT_FLOAT_EQ(120.0f, io.getFileFrameRate());
    ASSERT_EQ(3u, io.getFrames().size());
    std::vector<std::string> keys;
    for (const VIO::BodyRecord& body : io.getFrames()[0].bodies)
        keys.push_back(body.key);
    EXPECT_EQ((std::vector<std::string>{"Ann:Hips", "Ann:Tail", "Bob:Spine"}), keys);
    // "Ann:Tail" is parsed with its values although no joint has that name. It is dropped when the
    // motion is applied, not when the file is read.
    EXPECT_FLOAT_EQ(999.0f, io.getFrames()[0].bodies[1].t[1]);

    EXPECT_EQ(4, figure.cursor().getNumFrames());
    EXPECT_FLOAT_EQ(120.0f, figure.buffer.getFrameRate());
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        const float f = static_cast<float>(frame);
        EXPECT_TRUE(testsupport::nearMatrix(figure.at("Hips", frame),
                                            vPose(QX::Vector3(0.0f, 0.0f, 0.5f * f), 0.01f * f, 0.02f, 0.03f)));
        EXPECT_TRUE(testsupport::nearMatrix(figure.at("Spine", frame),
                                            vPose(QX::Vector3(0.25f, 0.0f, 0.0f), 0.0f, 0.1f * f, 0.0f)));
        // Frames 2 and 3 were added by the import, and a joint without data has to hold its
        // earlier pose in them too.
        EXPECT_TRUE(testsupport::nearMatrix(figure.at("Head", frame), headBefore));
    }
    // The bodies of both subjects are applied by body name.
    EXPECT_EQ("Ann:Hips", figure.joint("Hips").getIONameOrName());
    EXPECT_EQ("Bob:Spine", figure.joint("Spine").getIONameOrName());
}

TEST_F(VIOTest, TheScanListsTheSubjectsUnderTheFilesPath)
{
    struct Case {
        const char* fixture;
        std::vector<std::string> subjects;
    };
    const std::vector<Case> cases = {
        {"two_subjects.v", {"Ann", "Bob"}},
        {"no_subject.v", {VIO::kDefaultSubject}},
    };
    // One object scans both files: nothing of the first is listed again.
    VIO io;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = vFixturePath(c.fixture);
        // A scan reads the file without a character, so no VCharacter is built here. The tree of
        // the earlier scan must be cleared first, or "Ann" and "Bob" would show up under the
        // second file.
        EXPECT_EQ(QXFileIO::kScanDone, io.scanFile(path));
        TransformNode& tree = io.getNodeTree();
        EXPECT_EQ(path, tree.getName());
        std::vector<std::string> listed;
        for (ObjectNode* child : tree.getChildren())
            listed.push_back(child->getName());
        EXPECT_EQ(c.subjects, listed);
    }
}

TEST_F(VIOTest, ChannelsWithoutASubjectBelongToTheDefaultOne)
{
    VIO io;
    VCharacter figure(io);
    io.importMotion(vFixturePath("no_subject.v"), io.getImportRequest());
    EXPECT_EQ(std::string(VIO::kDefaultSubject) + ":Spine", figure.joint("Spine").getIONameOrName());
    EXPECT_FLOAT_EQ(30.0f, figure.buffer.getFrameRate());
    // Millimetres to metres; Spine is no root, so the file's Z up leaves it.
    EXPECT_TRUE(testsupport::nearMatrix(figure.at("Spine", 1),
                                        vPose(QX::Vector3(0.0f, 0.0f, 0.0f), 0.001f, 0.002f, 0.003f)));
}

TEST_F(VIOTest, ARetargetingImportReadsOntoTheResultCharacter)
{
    VIO io;
    VCharacter target(io);
    VCharacter reference(io);
    const QX::Matrix4 targetBefore = target.at("Spine", 1);
    // Replaces the requests that both constructors left in io. The cursor must be the one of the
    // result character, because the frames are written to its buffer; the target is named but must
    // keep its pose.
    io.setImportRequest({.target = &target.character, .result = &reference.character, .cursor = &reference.cursor()});
    io.importMotion(vFixturePath("no_subject.v"), io.getImportRequest());
    EXPECT_NEAR(0.002f, reference.at("Spine", 1)(3, 1), 1e-6f);
    EXPECT_TRUE(testsupport::nearMatrix(target.at("Spine", 1), targetBefore));
}

TEST_F(VIOTest, FrameNumbersWithGapsApplyOnlyTheRecordsHeld)
{
    // Frames 1, 5 and 9: nine frames are named, three records are held.
    VIO io;
    VCharacter figure(io);
    struct Progress : ProgressClient {
        void setText(const std::string&) override {}
        void step() override {}
        void setRange(int low, int high) override { range = {low, high}; }
        void setPosition(int position) override { positions.push_back(position); }
        std::vector<int> range;
        std::vector<int> positions;
    } progress;
    io.setProgressClient(&progress);
    io.importMotion(vFixturePath("gapped_frames.v"), io.getImportRequest());
    // The three records land on frames 1, 2 and 3 in the order they are held, after frame 0. The
    // numbers in the file neither leave gaps nor stretch the take to nine frames.
    EXPECT_EQ(4, figure.cursor().getNumFrames());
    for (int frame = 1; frame <= 3; ++frame)
        EXPECT_NEAR(0.1f * static_cast<float>(frame), figure.at("Spine", frame)(3, 1), 1e-6f) << frame;
    // The range is twice the three frames held, not twice the nine named. The positions start at
    // its midpoint, 3, and then run 3, 4, 5, one for each frame applied.
    EXPECT_EQ((std::vector<int>{0, 6}), progress.range);
    EXPECT_EQ((std::vector<int>{3, 3, 4, 5}), progress.positions);
}

TEST_F(VIOTest, TheRootIsTurnedUpAndPlacedInTheCharacterInTheImportUnits)
{
    // One record of the root Hips: a helical 1.5707963 about Z, 1000 along Z.
    VPieces pieces;
    pieces.body = "Hips";
    // The values follow the channel order: the three helical components first, then the
    // translation, so 1.5707963 is a-Z and 1000 is t-Z.
    pieces.values = {0.0, 0.0, 1.5707963267948966, 0.0, 0.0, 1000.0};
    const std::string file = pieces.bytes();

    const QX::Matrix4 quarter = vPose(QX::Vector3(0.0f, 0.0f, 1.5707963f), 0.0f, 0.0f, 1.0f);
    QX::Matrix4 turned = quarter;
    // The order of the two steps is fixed: first the file's Z up is turned to the program's Y up,
    // then the character's placement is taken out. Rotations do not commute in general, so
    // swapping them would give another matrix.
    turned.multiplyInverse(ViconRotation::upAxisTurn());
    const QX::Matrix4 placement = vPose(QX::Vector3(0.0f, 0.5f, 0.0f), 2.0f, 0.0f, 0.0f);
    QX::Matrix4 placed = turned;
    placed.multiplyInverse(placement);
    // Read as degrees the number is a small turn; as centimetres 10 m.
    const QX::Matrix4 inDegrees = vPose(QX::Vector3(0.0f, 0.0f, 1.5707963f * kVHalfTurn / 180.0f), 0.0f, 0.0f, 1.0f);
    const QX::Matrix4 inCentimetres = vPose(QX::Vector3(0.0f, 0.0f, 1.5707963f), 0.0f, 0.0f, 10.0f);
    struct Case {
        bool yUp;
        int refFrame;
        int angleUnit;
        int distanceUnit;
        QX::Matrix4 expected;
    };
    const int radians = IOOptions::kAngleRadians;
    const int millimetres = IOOptions::kDistanceMillimetres;
    const std::vector<Case> cases = {
        {true, ObjectNode::CharacterFrame, radians, millimetres, quarter},
        {false, ObjectNode::CharacterFrame, radians, millimetres, turned},
        {false, ObjectNode::WorldFrame, radians, millimetres, placed},
        {true, ObjectNode::CharacterFrame, IOOptions::kAngleDegrees, millimetres, inDegrees},
        {true, ObjectNode::CharacterFrame, radians, IOOptions::kDistanceCentimetres, inCentimetres},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "isYUp " << c.yUp << " refFrame " << c.refFrame << " units "
                                          << c.angleUnit << ' ' << c.distanceUnit);
        VIO io;
        VCharacter figure(io);
        // The placement is set both in the buffer at the cursor and in the local matrix, so the
        // two agree whichever the import reads. It is given in all cases, and the rows in the
        // character's frame show that it is ignored there.
        figure.character.getTMForBufferRef(&figure.cursor()) = placement;
        figure.character.getLocalTMRef() = placement;
        IOOptions& options = io.getImportOptions();
        options.isYUp = c.yUp;
        options.refFrame = c.refFrame;
        options.angleUnit = c.angleUnit;
        options.distanceUnit = c.distanceUnit;
        io.importMotionFromBytes(file, "root.v");
        EXPECT_TRUE(testsupport::nearMatrix(figure.at("Hips", 1), c.expected));
    }
}

TEST_F(VIOTest, DamagedFilesAreUnreadableAsAWhole)
{
    // Each refusal names the piece of the file, its byte and the fault.
    struct Case {
        const char* what;
        std::function<void(VPieces&)> damage;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"wrong signature", [](VPieces& p) { p.header[1] = '!'; },
         "the header at byte 0: the file does not start with \"V#\""},
        {"truncated header", [](VPieces& p) { p.cutAtEnd = p.bytes().size() - 3; },
         "the header at byte 0: the file ends inside it"},
        {"no DATAGROUP section", [](VPieces& p) { p.sectionName = "DATAGROUPS"; },
         "byte 174, where the sections end: none is a DATAGROUP section, which describes the frames"},
        {"a 28-letter name that starts with DATAGROUP",
         [](VPieces& p) { p.sectionName = VIO::kDataGroupSection + std::string(19, 'X'); },
         "byte 174, where the sections end: none is a DATAGROUP section, which describes the frames"},
        {"section size past the end", [](VPieces& p) { p.sectionSlack = 100000; },
         "section 1 at byte 4: its size 100106 runs past the end of the file, 194 bytes on"},
        {"descriptor length past its section", [](VPieces& p) { p.descriptorSlack = 40; },
         "group descriptor 1 at byte 36: its length 142 runs past its section, 104 bytes on"},
        {"descriptor shorter than its channels", [](VPieces& p) { p.descriptorSlack = -3; },
         "group descriptor 1 at byte 36: its length 99 ends before the fields and channels it lists"},
        {"group id beyond the table", [](VPieces& p) { p.groupId = VIO::kGroupIdCount; },
         "group descriptor 1 at byte 36: its group id 255 is not one of 0 to 254"},
        {"record group id beyond the table", [](VPieces& p) { p.recordGroup = 0x8000; },
         "record 1 at byte 174: its group id -32768 is not one of 0 to 254"},
        {"more values than channels", [](VPieces& p) { p.recordValues = 7; },
         "record 1 at byte 174: it holds 7 values, more than the 6 channels of the local bodies"},
        {"more values than the group counts",
         [](VPieces& p) {
             p.channelCount = 5;
             p.recordSlack = 0;
         },
         "record 1 at byte 174: it holds 6 values, more than the 5 channels of the local bodies"},
        {"record length past the end", [](VPieces& p) { p.recordSlack = 8; },
         "record 1 at byte 174: its length 62 runs past the end of the file, 54 bytes on"},
        {"record shorter than its header",
         [](VPieces& p) {
             // An empty record has a body of 6 bytes, and the slack of -2 states 4, less than the
             // group id and frame number need.
             p.recordValues = 0;
             p.recordSlack = -2;
         },
         "record 1 at byte 174: its length 4 is shorter than its 6-byte group id and frame number"},
        {"record not a whole number of values", [](VPieces& p) { p.recordSlack = -3; },
         "record 1 at byte 174: its 45 bytes of values are not a whole number of 8-byte values"},
        {"truncated record", [](VPieces& p) { p.cutAtEnd = 5; },
         "record 1 at byte 174: its length 54 runs past the end of the file, 49 bytes on"},
        {"truncated descriptor", [](VPieces& p) { p.cutAtEnd = p.bytes().size() - 60; },
         "section 1 at byte 4: its size 106 runs past the end of the file, 24 bytes on"},
        {"truncated header of the sections' end", [](VPieces& p) { p.cutAtEnd = p.bytes().size() - 150; },
         "section 2 at byte 142: the file ends inside its header"},
        // A damaged record length would end the frames early and lose the rest.
        {"a record after a length of 0",
         [](VPieces& p) {
             // A whole record of 56 bytes stands behind the zero length. Stopping quietly at that
             // length would lose it, so the reader must notice that bytes follow.
             const std::string record = vRecordBody(0, 2, std::vector<double>(6, 0.25));
             p.after = std::string(2, '\0') + vBlock(record, static_cast<std::uint16_t>(record.size()));
         },
         "record 2 at byte 230: length 0 ends the frames but 56 bytes follow"},
        // A component damaged into none of the triples' would drop its
        // values from every frame.
        {"a component of no triple", [](VPieces& p) { p.firstComponent = "<a-Q>"; },
         "group descriptor 1 at byte 36, channel 1 at byte 62: \"Spine <a-Q>\" names no component of a body "
         "(<a-X> to <t-Z>)"},
        {"a component of no element", [](VPieces& p) { p.firstComponent = "<b-X>"; },
         "group descriptor 1 at byte 36, channel 1 at byte 62: \"Spine <b-X>\" names no component of a body "
         "(<a-X> to <t-Z>)"},
        // Damaged into another, a component given twice would take the
        // other's values and leave its own at 0.
        {"a component given twice", [](VPieces& p) { p.firstComponent = "<a-Y>"; },
         "group descriptor 1 at byte 36, channel 2 at byte 75: \"Spine <a-Y>\" gives a component its body was "
         "given before"},
        {"bytes after a length below 0", [](VPieces& p) { p.after = "\xf0\xff" + std::string(4, '\x01'); },
         "record 2 at byte 230: length -16 ends the frames but 4 bytes follow"},
    };
    // The sound file reads and applies.
    {
        // Guards the cases below: if the unchanged pieces did not read, each damaged case could
        // fail for a reason other than its own damage.
        VIO io;
        VCharacter figure(io);
        VShownMessages messages;
        io.importMotionFromBytes(VPieces().bytes(), "sound.v");
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_NEAR(0.002f, figure.at("Spine", 1)(3, 1), 1e-6f);
    }
    // A length of 0 that ends the file ends its frames.
    {
        VPieces ended;
        ended.after = std::string(2, '\0');
        VIO io;
        EXPECT_TRUE(io.readFile(ended.bytes()));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VPieces pieces;
        c.damage(pieces);
        const std::string bytes = pieces.bytes();
        VIO io;
        // The same bytes go in twice, first through readFile, which reports by return value and
        // getReadProblem and needs no character, then through the import, which shows the same
        // words in one box.
        EXPECT_FALSE(io.readFile(bytes));
        EXPECT_EQ(c.problem, io.getReadProblem());
        VCharacter figure(io);
        const QX::Matrix4 before = figure.at("Spine", 1);
        VShownMessages messages;
        io.importMotionFromBytes(bytes, "damaged.v");
        EXPECT_EQ(std::vector<std::string>{"File Import Error: Error reading file: damaged.v, " +
                                           std::string(c.problem)},
                  messages.shown);
        EXPECT_TRUE(testsupport::nearMatrix(figure.at("Spine", 1), before, 1e-6f));
        // Still frames 0 and 1: a refused file must add no frame and change no pose, even when the
        // records before the damage are readable.
        EXPECT_EQ(2, figure.cursor().getNumFrames());
    }
    // The program's own file whose second record's length was lost (read
    // up to it, the take would be one frame of two), whose first channel's
    // component was damaged (its values would be dropped) or damaged into
    // the second's (the second's values would stand for both), or whose first
    // frame lost its local bodies' record (the second would read as the
    // first) or its global one (as a record that ran into the next does).
    const std::vector<std::pair<const char*, const char*>> fixtures = {
        {"record_length_lost.v", "record 2 at byte 719: length 0 ends the frames but 454 bytes follow"},
        {"component_damaged.v", "group descriptor 1 at byte 36, channel 1 at byte 62: \"Hips <a-Q>\" names no "
                                "component of a body (<a-X> to <t-Z>)"},
        {"component_given_twice.v", "group descriptor 1 at byte 36, channel 2 at byte 74: \"Hips <a-Y>\" gives a "
                                    "component its body was given before"},
        {"local_record_lost.v",
         "record 1 at byte 567: frame 1 has a record of another group but none of the local bodies"},
        {"global_record_lost.v",
         "record 1 at byte 567: frame 1 has a record of the local bodies but none of the other groups"},
    };
    for (const auto& [fixture, problem] : fixtures) {
        SCOPED_TRACE(fixture);
        const std::string path = vFixturePath(fixture);
        VIO io;
        VCharacter figure(io);
        const QX::Matrix4 before = figure.at("Spine", 1);
        VShownMessages messages;
        io.importMotion(path, io.getImportRequest());
        EXPECT_EQ(std::vector<std::string>{"File Import Error: Error reading file: " + path + ", " + problem},
                  messages.shown);
        EXPECT_TRUE(testsupport::nearMatrix(figure.at("Spine", 1), before, 1e-6f));
        EXPECT_EQ(2, figure.cursor().getNumFrames());
    }
}

TEST_F(VIOTest, ScanAndImportFailuresAreShownInInformationBoxes)
{
    TempDir folder;
    const std::string missing = (folder / "missing.v").string();
    const std::string damaged = (folder / "damaged.v").string();
    // Long enough to hold a full header, so the fault reported is the wrong second character and
    // not a file that ends too soon.
    TempDir::writeFile(damaged, "V!not a motion file at all, but long enough to have sections");
    {
        VIO io;
        VShownMessages messages;
        EXPECT_EQ(QXFileIO::kScanFailed, io.scanFile(missing));
        EXPECT_EQ(QXFileIO::kScanFailed, io.scanFile(damaged));
        EXPECT_EQ((std::vector<std::string>{"File Import Error: Unable to open file: " + missing,
                                            "File Import Error: Error reading file: " + damaged +
                                                ", the header at byte 0: the file does not start with \"V#\""}),
                  messages.shown);
    }
    {
        VIO io;
        VShownMessages messages;
        // The file itself is sound; the import stops because the request names no character yet.
        // Building the VCharacter afterwards fills in the request, so the next import gets as far
        // as opening its file.
        io.importMotion(vFixturePath("no_subject.v"), io.getImportRequest());
        VCharacter figure(io);
        io.importMotion(missing, io.getImportRequest());
        EXPECT_EQ((std::vector<std::string>{"File Import Error: Please select a character.",
                                            "File Import Error: Unable to open file: " + missing}),
                  messages.shown);
        EXPECT_EQ(2, figure.cursor().getNumFrames());
    }
}

// --- Names, components and the format's answers ------------------------------

TEST_F(VIOTest, ChannelNamesSplitIntoSubjectBodyAndComponent)
{
    struct Case {
        const char* name;
        const char* subject;
        const char* body;
        const char* component;
    };
    const Case cases[] = {
        {"Ann:Hips <a-X>", "Ann", "Hips", "<a-X>"},
        {"Hips <t-Z>", VIO::kDefaultSubject, "Hips", "<t-Z>"},
        {"Ann:Left Arm <A-Y>", "Ann", "Left", "Arm <A-Y>"},
        {"A:B:C <T-X>", "A", "B:C", "<T-X>"},
        {"Ann:Hips", "Ann", "Hips", ""},
        {"", VIO::kDefaultSubject, "", ""},
    };
    for (const Case& c : cases) {
        const VIO::Channel channel = VIO::parseChannelName(c.name);
        EXPECT_EQ(c.subject, channel.subject) << c.name;
        EXPECT_EQ(c.body, channel.body) << c.name;
        EXPECT_EQ(c.component, channel.component) << c.name;
    }

    struct Component {
        const char* text;
        QX::Vector3 VIO::BodyRecord::*triple; // null: nothing stored
        int element;
    };
    const Component components[] = {
        {"<a-X>", &VIO::BodyRecord::a, 0}, {"<a-Z>", &VIO::BodyRecord::a, 2}, {"<t-Y>", &VIO::BodyRecord::t, 1},
        {"<T-Z>", &VIO::BodyRecord::T, 2}, {"<A-X>", &VIO::BodyRecord::A, 0}, {"<b-X>", nullptr, 0},
        {"<a-W>", nullptr, 0},             {"a-X", nullptr, 0},               {"<a>", nullptr, 0},
    };
    for (const Component& c : components) {
        // A fresh record starts with all twelve elements at 0, so the loops can show both that the
        // value arrived and that nothing else was touched. A null triple equals none of the four,
        // so all twelve must then stay 0.
        VIO::BodyRecord record;
        VIO::setBodyComponent(record, c.text, 4.5f);
        for (QX::Vector3 VIO::BodyRecord::*triple :
             {&VIO::BodyRecord::t, &VIO::BodyRecord::a, &VIO::BodyRecord::T, &VIO::BodyRecord::A})
            for (int i = 0; i < 3; ++i)
                EXPECT_FLOAT_EQ(triple == c.triple && i == c.element ? 4.5f : 0.0f, (record.*triple)[i])
                    << c.text << " element " << i;
    }
}

TEST_F(VIOTest, TheFormatsOptionsAnswersAndCopies)
{
    VIO io;
    const IOOptions& import = io.getImportOptions();
    EXPECT_EQ(IOOptions::kAngleRadians, import.angleUnit);
    EXPECT_EQ(IOOptions::kDistanceMillimetres, import.distanceUnit);
    EXPECT_FALSE(import.isYUp);
    EXPECT_FALSE(import.mustCreateAnimEvent);
    const IOOptions& exported = io.getExportOptions();
    EXPECT_FLOAT_EQ(60.0f, exported.frameRate);
    EXPECT_FALSE(exported.useAscii);
    EXPECT_EQ(ObjectNode::CharacterFrame, exported.refFrame);
    EXPECT_EQ(IOOptions::kDistanceMillimetres, exported.distanceUnit);

    EXPECT_EQ(FileIOInterface::kMotionContent, io.getContentKind());
    // Done before the dialog offers are asked for, and kept apart from the suite's own
    // registration because only this test needs it.
    fileiotest::registerProgramFormats();
    const FileDialogOffers offers = io.getDialogOffers();
    const std::vector<bool> yes = {offers.exportUpAxis,         offers.exportUnits,         offers.exportScale,
                                   offers.editExportFrameRate,  offers.exportSpace,         io.canExportMotionTransfer(),
                                   offers.importUpAxis,         offers.importLengthUnits,   offers.importAngleUnits,
                                   offers.importScale,          offers.importMotionTransfer, io.canSelectRootNode(),
                                   io.offersSingleNodeImport(), offers.importSpace,         offers.importFrameOffset,
                                   offers.animationEvent,       offers.simulationEvents};
    // Comparing whole vectors makes a failure print all the answers; the position of the odd one
    // leads back to its name in the list.
    EXPECT_EQ(std::vector<bool>(yes.size(), true), yes);
    const std::vector<bool> no = {offers.exportFrameRateList,     offers.exportPassword,          offers.exportEnvironment,
                                  offers.exportAscii,             io.canExportCharacterOffset(),  offers.exportToTemplate,
                                  offers.cleanupCurves,           io.canEditImportFrameRate(),    offers.importPassword,
                                  offers.selectTake,              io.canImportCharacterOffset(),  io.canCreateHingeLimits(),
                                  io.canCreateTwistSwingLimits(), offers.autoStretchLimits,       io.readsFromRootNode()};
    EXPECT_EQ(std::vector<bool>(no.size(), false), no);

    // The factory's creator copies; the options live in an element "V".
    io.getImportOptions().frameOffset = 12;
    std::unique_ptr<FileIOInterface> copy = QXFileIO::createOrClone<VIO>(&io);
    ASSERT_NE(nullptr, dynamic_cast<VIO*>(copy.get()));
    EXPECT_EQ(12, copy->getImportOptions().frameOffset);
    AdvXMLParser::Document document("Formats");
    copy->saveToXML(document.getRootElement());
    // saveToXML is given the parent and adds the format's own element beneath it, while
    // loadFromXML takes that element itself. A lookup returns a reference even when nothing is
    // found, so absence is tested with isNull.
    AdvXMLParser::Element& element = document.getRootElement().getElement(VIO::kKey);
    ASSERT_FALSE(AdvXMLParser::XMLNode::isNull(element));
    VIO loaded;
    loaded.loadFromXML(element);
    EXPECT_EQ(12, loaded.getImportOptions().frameOffset);
}

} // namespace
