#include "fileio/formats/BVHIO.h"
#include "fileio/tests/RegisteredFormats.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/IOException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/Document.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MatrixNear.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataFile.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::RelationshipData;

namespace {

constexpr float kBVHTolerance = 1e-4f;
constexpr float kBVHInch = 0.0254f;

QX::Vector3 bvhRow(const QX::Matrix4& m, int row)
{
    return QX::Vector3(m(row, 0), m(row, 1), m(row, 2));
}

void expectBVHVector(const QX::Vector3& expected, const QX::Vector3& actual, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], kBVHTolerance) << what << " component " << i;
}

std::string bvhFixture(const std::string& name)
{
    return (std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "bvh" / name).string();
}

const char* bvhFixtureName(const char* name)
{
    return name;
}

template <typename Entry>
const char* bvhFixtureName(const Entry& entry)
{
    return entry.fixture;
}

std::vector<int> bvhChannelTypes(const BVHIO& io, const std::string& joint)
{
    std::vector<int> types;
    if (const BVHIO::Channels* channels = io.findChannels(joint))
        for (const ChannelValue& channel : *channels)
            types.push_back(channel.type);
    return types;
}

// A character imported through a BVH object, recorded in its own frame
// buffer the way a scene records it.
class BVHScene {
public:
    BVHScene()
    {
        FrameBufferPositions::setCurrent(&cursor());
        io.setImportRequest({.target = &character, .cursor = &cursor()});
    }
    ~BVHScene()
    {
        if (FrameBufferPositions::getCurrent() == &cursor())
            FrameBufferPositions::setCurrent(nullptr);
    }
    BVHScene(const BVHScene&) = delete;
    BVHScene& operator=(const BVHScene&) = delete;

    void useMetres()
    {
        io.getImportOptions().distanceUnit = IOOptions::kDistanceMetres;
        io.getExportOptions().distanceUnit = IOOptions::kDistanceMetres;
    }

    // The character import, then its joints join the frame buffer, which
    // holds frames 0 and 1.
    // What an import of the scene's character reads into.
    ImportRequest request()
    {
        ImportRequest lent;
        lent.target = &character;
        lent.cursor = &cursor();
        return lent;
    }
    void importCharacter(const std::string& path)
    {
        io.importCharacter(path, request());
        character.registerBufferedTransforms(nullptr, &cursor());
        while (cursor().getNumFrames() < 2)
            cursor().recordNextFrame();
    }
    void importBoth(const std::string& path)
    {
        importCharacter(path);
        io.importMotion(path, request());
    }
    // Writes the character, read through the cursor, over the export
    // options' range.
    void exportTo(const std::string& path)
    {
        io.setExportRequest(io.makeExportRequest(&character, &cursor()));
        io.exportFile(path);
    }

    FrameBufferIterator& cursor() { return buffer.getRecordIterator(); }
    RelationshipData& joint(const std::string& name)
    {
        return dynamic_cast<RelationshipData&>(character.getRelationship(name));
    }
    QX::Vector3 worldAt(const std::string& name) { return bvhRow(joint(name).getWorldTM(nullptr), 3); }
    // The joint's recorded transform at a frame of the buffer.
    QX::Matrix4 recordedAt(const std::string& name, int frame)
    {
        FrameBufferIterator look(cursor());
        look.goToFrame(frame);
        return joint(name).getTMForBuffer(&look);
    }

    CharacterData character;
    FrameBuffer buffer;
    BVHIO io;
};

class BVHIOTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jointtest::registerOnce(); }
};

TEST_F(BVHIOTest, TheHierarchyBuildsJointsChannelsEndJointsAndBodies)
{
    BVHScene scene;
    scene.importCharacter(bvhFixture("walk.bvh"));
    CharacterData& character = scene.character;

    EXPECT_EQ("character", character.getName());
    EXPECT_EQ("walk Animation", character.getDisplayName());
    EXPECT_EQ("Hips", character.getRoot()->getName());

    struct JointCase {
        const char* name;
        const char* parent;
        bool endJoint;
        QX::Vector3 inches;
        std::vector<int> channels;
    };
    const std::vector<JointCase> joints = {
        {"Hips", "", false, QX::Vector3(1, 2, 3),
         {ChannelValue::kTranslationX, ChannelValue::kTranslationY, ChannelValue::kTranslationZ,
          ChannelValue::kRotationZ, ChannelValue::kRotationX, ChannelValue::kRotationY}},
        {"Chest", "Hips", false, QX::Vector3(1, 12, 3),
         {ChannelValue::kRotationZ, ChannelValue::kRotationX, ChannelValue::kRotationY}},
        {"LeftHandJoint", "Chest", false, QX::Vector3(6, 12, 3),
         {ChannelValue::kRotationZ, ChannelValue::kRotationX, ChannelValue::kRotationY}},
        {"LeftHandEndJoint", "LeftHandJoint", true, QX::Vector3(8, 12, 3), {}},
        {"Leg", "Hips", false, QX::Vector3(1, -8, 3),
         {ChannelValue::kRotationZ, ChannelValue::kRotationX, ChannelValue::kRotationY}},
        {"LegEndJoint", "Leg", true, QX::Vector3(1, -15, 3), {}},
    };
    for (const JointCase& c : joints) {
        SCOPED_TRACE(c.name);
        RelationshipData& joint = scene.joint(c.name);
        EXPECT_EQ(c.endJoint, dynamic_cast<QXData::NullRelationshipData*>(&joint) != nullptr);
        EXPECT_EQ(!c.endJoint, joint.keepsBufferedTM());
        EXPECT_EQ(std::string(c.parent), joint.getParentJoint() ? joint.getParentJoint()->getName() : "");
        expectBVHVector(c.inches * kBVHInch, scene.worldAt(c.name), "world position");
        EXPECT_EQ(c.channels, bvhChannelTypes(scene.io, c.name));
    }
    EXPECT_EQ(6u, character.getRelationships().size() + 1);

    // One body per joint with children, along the bone to its first child;
    // a child's parent body is its parent joint's body.
    struct BoneCase {
        const char* joint;
        float inches;
        QX::Vector3 direction;
    };
    const std::vector<BoneCase> bones = {
        {"Hips", 10.0f, QX::Vector3(0, 1, 0)},
        {"Chest", 5.0f, QX::Vector3(1, 0, 0)},
        {"LeftHandJoint", 2.0f, QX::Vector3(1, 0, 0)},
        {"Leg", 7.0f, QX::Vector3(0, -1, 0)},
    };
    for (const BoneCase& c : bones) {
        SCOPED_TRACE(c.joint);
        QXData::MetaBodyData* body = character.findMetaBody(std::string(c.joint) + "Mass");
        ASSERT_NE(nullptr, body);
        EXPECT_EQ(body, scene.joint(c.joint).getMetaBody1());
        EXPECT_NEAR(c.inches * kBVHInch, body->getInertialBody()->getGeometry().getParam(1), kBVHTolerance);
        expectBVHVector(c.direction, bvhRow(body->getTMForBuffer(nullptr), 2), "bone direction");
    }
    EXPECT_EQ(4u, character.getMetaBodies().size());
    EXPECT_EQ(character.findMetaBody("HipsMass"), scene.joint("Chest").getMetaBody0());
    EXPECT_EQ(character.findMetaBody("HipsMass"), scene.joint("Leg").getMetaBody0());
    EXPECT_EQ(character.findMetaBody("ChestMass"), scene.joint("LeftHandJoint").getMetaBody0());
}

TEST_F(BVHIOTest, ChannelAndEndJointNames)
{
    struct ChannelCase {
        const char* name;
        int type;
    };
    const std::vector<ChannelCase> channels = {
        {"Xrotation", ChannelValue::kRotationX},    {"rx", ChannelValue::kRotationX},
        {"RX", ChannelValue::kRotationX},           {"Yrotation", ChannelValue::kRotationY},
        {"ry", ChannelValue::kRotationY},           {"RY", ChannelValue::kRotationY},
        {"Zrotation", ChannelValue::kRotationZ},    {"rz", ChannelValue::kRotationZ},
        {"RZ", ChannelValue::kRotationZ},           {"Xposition", ChannelValue::kTranslationX},
        {"tx", ChannelValue::kTranslationX},        {"TX", ChannelValue::kTranslationX},
        {"Yposition", ChannelValue::kTranslationY}, {"ty", ChannelValue::kTranslationY},
        {"TY", ChannelValue::kTranslationY},        {"Zposition", ChannelValue::kTranslationZ},
        {"tz", ChannelValue::kTranslationZ},        {"TZ", ChannelValue::kTranslationZ},
        {"Zrot", ChannelValue::kRotationX},         {"zrotation", ChannelValue::kRotationX},
        {"Rz", ChannelValue::kRotationX},
    };
    for (const ChannelCase& c : channels)
        EXPECT_EQ(c.type, BVHIO::channelIndex(c.name)) << c.name;

    const std::vector<std::pair<std::string, std::string>> ends = {
        {"LeftHandJoint", "LeftHandEndJoint"}, {"Head", "HeadEndJoint"},       {"Joint", "EndJoint"},
        {"NeckJointJoint", "NeckEndJoint"},     {"joint", "jointEndJoint"},
    };
    for (const auto& [joint, end] : ends)
        EXPECT_EQ(end, BVHIO::endJointName(joint)) << joint;
}

TEST_F(BVHIOTest, TheScanNamesTheJointsBelowTheTop)
{
    BVHIO io;
    EXPECT_EQ(QXFileIO::kScanDone, io.scanFile(bvhFixture("walk.bvh")));
    TransformNode& tree = io.getNodeTree();
    EXPECT_EQ("Hips", tree.getName());
    ASSERT_EQ(2u, tree.getChildren().size());
    ObjectNode& chest = *tree.getChildren()[0];
    EXPECT_EQ("Chest", chest.getName());
    ASSERT_EQ(1u, chest.getChildren().size());
    EXPECT_EQ("LeftHandJoint", chest.getChildren()[0]->getName());
    EXPECT_TRUE(chest.getChildren()[0]->getChildren().empty());
    EXPECT_EQ("Leg", tree.getChildren()[1]->getName());
    EXPECT_TRUE(tree.getChildren()[1]->getChildren().empty());

    // Two roots: the unnamed top holds both; a new scan replaces the old.
    EXPECT_EQ(QXFileIO::kScanDone, io.scanFile(bvhFixture("two_roots.bvh")));
    EXPECT_EQ("", tree.getName());
    ASSERT_EQ(2u, tree.getChildren().size());
    EXPECT_EQ("Body", tree.getChildren()[0]->getName());
    EXPECT_EQ("Neck", tree.getChildren()[0]->getChildren()[0]->getName());
    EXPECT_EQ("Prop", tree.getChildren()[1]->getName());
    EXPECT_EQ("Lid", tree.getChildren()[1]->getChildren()[0]->getName());
}

// The scan, the character import and the motion import of one unchanged
// file read its hierarchy once; a file written again in between is read
// again, and its motion found where the new file has it.
TEST_F(BVHIOTest, OneImportReadsTheHierarchyOnceUnlessTheFileChanges)
{
    TempDir dir;
    const std::string path = (dir / "take.bvh").string();
    const auto take = [](const std::string& jointName, const std::string& padding, float chestTurn) {
        return "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n CHANNELS 3 Xposition Yposition Zposition\n" + padding +
               " JOINT " + jointName + "\n {\n  OFFSET 0 10 0\n  CHANNELS 1 Zrotation\n"
               "  End Site\n  {\n   OFFSET 0 5 0\n  }\n }\n}\nMOTION\nFrames: 2\nFrame Time: 0.5\n"
               "1 2 3 0\n4 5 6 " + std::to_string(chestTurn) + "\n";
    };

    {
        SCOPED_TRACE("unchanged");
        TempDir::writeFile(path, take("Chest", "", 90.0f));
        BVHScene scene;
        EXPECT_EQ(QXFileIO::kScanDone, scene.io.scanFile(path));
        EXPECT_EQ("Chest", scene.io.getNodeTree().getChildren().at(0)->getName());
        scene.importBoth(path);
        EXPECT_EQ(1, scene.io.getHierarchyReads());
        ASSERT_EQ(3, scene.io.getMotionStore().getNumFrames());
        expectBVHVector(QX::Vector3(4, 5, 6) * kBVHInch, bvhRow(scene.io.getMotionStore().getLocalTM("Hips", 2), 3),
                        "root translation");
        expectBVHVector(QX::Vector3(0, 1, 0), bvhRow(scene.io.getMotionStore().getLocalTM("Chest", 2), 0),
                        "chest turned about Z");
    }
    {
        SCOPED_TRACE("written again between the scan and the character import");
        TempDir::writeFile(path, take("Chest", "", 90.0f));
        BVHScene scene;
        scene.io.scanFile(path);
        TempDir::writeFile(path, take("Spine", "", 90.0f));
        scene.importBoth(path);
        EXPECT_EQ(2, scene.io.getHierarchyReads());
        EXPECT_EQ(nullptr, scene.character.findRelationship("Chest"));
        EXPECT_NE(nullptr, scene.character.findRelationship("Spine"));
        expectBVHVector(QX::Vector3(0, 1, 0), bvhRow(scene.io.getMotionStore().getLocalTM("Spine", 2), 0),
                        "spine turned about Z");
    }
    {
        SCOPED_TRACE("written again between the character and the motion import");
        TempDir::writeFile(path, take("Chest", " OFFSET 0 0 0\n OFFSET 0 0 0\n OFFSET 0 0 0\n", 90.0f));
        BVHScene scene;
        scene.importCharacter(path);
        // The same joints, their frames sooner than the first file had
        // them, past its "Frames:", and turned the other way.
        TempDir::writeFile(path, take("Chest", "", -90.0f));
        scene.io.importMotion(path, scene.request());
        EXPECT_EQ(1, scene.io.getHierarchyReads());
        ASSERT_EQ(3, scene.io.getMotionStore().getNumFrames());
        expectBVHVector(QX::Vector3(0, -1, 0), bvhRow(scene.io.getMotionStore().getLocalTM("Chest", 2), 0),
                        "chest turned back about Z");
    }
}

// The check of a file reads its frames, and the motion import of the file
// unchanged takes them as read: one import reads the frames once. A file
// written again after the check is read again.
TEST_F(BVHIOTest, ACheckedImportReadsTheFramesOnceUnlessTheFileChanges)
{
    TempDir dir;
    const std::string path = (dir / "take.bvh").string();
    const auto take = [](float chestTurn) {
        return "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n CHANNELS 3 Xposition Yposition Zposition\n"
               " JOINT Chest\n {\n  OFFSET 0 10 0\n  CHANNELS 1 Zrotation\n"
               "  End Site\n  {\n   OFFSET 0 5 0\n  }\n }\n}\nMOTION\nFrames: 2\nFrame Time: 0.5\n"
               "1 2 3 0\n4 5 6 " + std::to_string(chestTurn) + "\n";
    };
    enum class Check { kNone, kWithMotion, kWithoutMotion };
    struct Case {
        const char* name;
        Check check;
        bool writtenAgain;
        int motionReads;
        float chestY;
    };
    const Case cases[] = {
        {"checked", Check::kWithMotion, false, 1, 1.0f},
        // The character import checks the file itself.
        {"not checked first", Check::kNone, false, 1, 1.0f},
        {"checked without the motion", Check::kWithoutMotion, false, 1, 1.0f},
        {"written again after the check", Check::kWithMotion, true, 2, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::writeFile(path, take(90.0f));
        BVHScene scene;
        if (c.check != Check::kNone) {
            scene.io.setImportMotion(c.check == Check::kWithMotion);
            scene.io.checkImportFile(path, false);
            scene.io.setImportMotion(true);
        }
        if (c.writtenAgain)
            TempDir::writeFile(path, take(-90.0f) + "\n");
        scene.importBoth(path);
        EXPECT_EQ(c.motionReads, scene.io.getMotionReads());
        const MotionStore& store = scene.io.getMotionStore();
        ASSERT_EQ(3, store.getNumFrames());
        expectBVHVector(QX::Vector3(4, 5, 6) * kBVHInch, bvhRow(store.getLocalTM("Hips", 2), 3), "root translation");
        expectBVHVector(QX::Vector3(0, c.chestY, 0), bvhRow(store.getLocalTM("Chest", 2), 0), "chest turned about Z");
        EXPECT_FLOAT_EQ(2.0f, scene.cursor().getFrameRate());
        // A second motion import reads the file: the checked frames were
        // taken once.
        scene.io.importMotion(path, scene.request());
        EXPECT_EQ(c.motionReads + 1, scene.io.getMotionReads());
    }
}

TEST_F(BVHIOTest, TheMotionGoesIntoTheStoreAndOntoTheCharacter)
{
    BVHScene scene;
    scene.importBoth(bvhFixture("walk.bvh"));
    MotionStore& store = scene.io.getMotionStore();
    ASSERT_EQ(4, store.getNumFrames());
    EXPECT_FLOAT_EQ(25.0f, scene.cursor().getFrameRate());

    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        const float base = 3.0f * static_cast<float>(frame - 1);
        expectBVHVector(QX::Vector3(base + 1, base + 2, base + 3) * kBVHInch,
                        bvhRow(store.getLocalTM("Hips", frame), 3), "root translation");
        // Joints without translation channels keep their offset.
        expectBVHVector(QX::Vector3(0, 10, 0) * kBVHInch, bvhRow(store.getLocalTM("Chest", frame), 3), "offset");
    }
    // "rz RX ry" 90 0 0 turns about Z; 0 90 0 about X; Leg's Y is last.
    expectBVHVector(QX::Vector3(0, 1, 0), bvhRow(store.getLocalTM("Chest", 2), 0), "x axis after Z turn");
    expectBVHVector(QX::Vector3(0, 0, 1), bvhRow(store.getLocalTM("Chest", 3), 1), "y axis after X turn");
    const float half = 0.70710678f;
    expectBVHVector(QX::Vector3(half, 0, -half), bvhRow(store.getLocalTM("Leg", 3), 0), "x axis after Y turn");

    // Buffer frames 1 to 3 carry the store's frames.
    for (int frame = 1; frame <= 3; ++frame)
        for (const char* name : {"Hips", "Chest", "Leg"})
            EXPECT_TRUE(testsupport::nearMatrix(scene.recordedAt(name, frame), store.getLocalTM(name, frame)))
                << name << " frame " << frame;
}

// Every frame of a long generated take is recorded exactly as the same
// values read from a file of that frame alone: no frame's transforms lie
// where another frame's are read.
TEST_F(BVHIOTest, EachFrameOfALongTakeImportsAsThatFrameAlone)
{
    constexpr int kFrames = 300;
    const std::string hierarchy = "HIERARCHY\nROOT Hips\n{\n OFFSET 0 0 0\n"
                                  " CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                  " JOINT Chest\n {\n  OFFSET 0 10 0\n  CHANNELS 3 Zrotation Xrotation Yrotation\n"
                                  "  JOINT Neck\n  {\n   OFFSET 0 5 1\n   CHANNELS 3 Yrotation Xrotation Zrotation\n"
                                  "   End Site\n   {\n    OFFSET 0 2 0\n   }\n  }\n }\n"
                                  " JOINT Leg\n {\n  OFFSET 3 -8 0\n  CHANNELS 3 Xrotation Zrotation Yrotation\n"
                                  "  End Site\n  {\n   OFFSET 0 -9 0\n  }\n }\n}\nMOTION\n";
    std::vector<std::string> lines;
    for (int frame = 0; frame < kFrames; ++frame) {
        std::string line;
        for (int value = 0; value < 15; ++value)
            line += std::to_string(((frame * 37 + value * 11) % 360) - 180) + "." + std::to_string(value % 10) + " ";
        lines.push_back(line);
    }
    std::string take = hierarchy + "Frames: " + std::to_string(kFrames) + "\nFrame Time: 0.01\n";
    for (const std::string& line : lines)
        take += line + "\n";
    TempDir dir;
    const std::string path = (dir / "take.bvh").string();
    TempDir::writeFile(path, take);
    BVHScene whole;
    whole.importBoth(path);
    ASSERT_EQ(kFrames + 1, whole.io.getMotionStore().getNumFrames());

    const std::string single = (dir / "single.bvh").string();
    for (int frame = 0; frame < kFrames; frame += 23) {
        SCOPED_TRACE(frame);
        TempDir::writeFile(single, hierarchy + "Frames: 1\nFrame Time: 0.01\n" + lines[frame] + "\n");
        BVHScene alone;
        alone.importBoth(single);
        for (const char* name : {"Hips", "Chest", "Neck", "Leg"}) {
            EXPECT_EQ(alone.recordedAt(name, 1), whole.recordedAt(name, frame + 1)) << name;
            EXPECT_EQ(alone.io.getMotionStore().getLocalTM(name, 1),
                      whole.io.getMotionStore().getLocalTM(name, frame + 1))
                << name;
        }
    }
}

TEST_F(BVHIOTest, AFurtherRootKeepsItsJointsAndTheFramesInLine)
{
    BVHScene scene;
    scene.useMetres();
    scene.importBoth(bvhFixture("two_roots.bvh"));
    CharacterData& character = scene.character;
    EXPECT_EQ("Body", character.getRoot()->getName());
    QXData::StoredJoint* prop = character.findRelationship("Prop");
    ASSERT_NE(nullptr, prop);
    EXPECT_NE(nullptr, dynamic_cast<QXData::NullRelationshipData*>(prop));
    EXPECT_EQ(prop, character.getTopLevelRelationships().find("Prop"));
    EXPECT_EQ("Prop", scene.joint("Lid").getParentJoint()->getName());
    expectBVHVector(QX::Vector3(3, 1, 0), scene.worldAt("Lid"), "further root's joint");
    EXPECT_EQ(2u, scene.io.getRootJoints().size());

    // The second frame's values for the first root come after the first
    // frame's values for the second.
    MotionStore& store = scene.io.getMotionStore();
    ASSERT_EQ(3, store.getNumFrames());
    expectBVHVector(QX::Vector3(2, 0, 0), bvhRow(store.getLocalTM("Body", 2), 3), "root translation");
    expectBVHVector(QX::Vector3(0, 1, 0), bvhRow(store.getLocalTM("Neck", 2), 0), "neck turned about Z");
    EXPECT_FLOAT_EQ(2.0f, scene.cursor().getFrameRate());
}

// A further root's joints move with its values, as the first root's do,
// instead of standing at rest on every frame.
TEST_F(BVHIOTest, AFurtherRootsJointsTakeTheirFrames)
{
    BVHScene scene;
    scene.useMetres();
    scene.importBoth(bvhFixture("two_roots.bvh"));
    MotionStore& store = scene.io.getMotionStore();
    ASSERT_EQ(3, store.getNumFrames());
    ASSERT_EQ(3, scene.cursor().getNumFrames());
    const float kDegree = 0.017453293f;
    struct FrameCase {
        int frame;
        float lift;
        float lidTurn;
    };
    for (const FrameCase& c : {FrameCase{1, 7.0f, 30.0f}, FrameCase{2, 8.0f, 60.0f}}) {
        SCOPED_TRACE(c.frame);
        expectBVHVector(QX::Vector3(c.lift, c.lift, c.lift), bvhRow(store.getLocalTM("Prop", c.frame), 3),
                        "further root's translation");
        expectBVHVector(QX::Vector3(std::cos(c.lidTurn * kDegree), std::sin(c.lidTurn * kDegree), 0),
                        bvhRow(store.getLocalTM("Lid", c.frame), 0), "lid turned about Z");
        for (const char* name : {"Prop", "Lid"})
            EXPECT_TRUE(testsupport::nearMatrix(scene.recordedAt(name, c.frame), store.getLocalTM(name, c.frame)))
                << name;
    }
    EXPECT_FALSE(testsupport::nearMatrix(scene.recordedAt("Lid", 1), scene.recordedAt("Lid", 2)));
}

TEST_F(BVHIOTest, ACharacterWithRecordedMotionExportsByteExact)
{
    BVHScene scene;
    scene.useMetres();
    scene.importBoth(bvhFixture("walk.bvh"));
    TempDir dir;
    const std::string path = (dir / "out.bvh").string();
    scene.exportTo(path);
    EXPECT_EQ(testsupport::readTestDataFile("bvh/walk_metres_export.bvh"), TempDir::readFile(path));
}

// A run leaves its last frame in the joints' own transforms, the joints
// giving a little under load: the hierarchy's offsets are the recording's.
TEST_F(BVHIOTest, TheOffsetsAreTheRecordingsNotTheLastFrameARunLeft)
{
    BVHScene scene;
    scene.useMetres();
    scene.importBoth(bvhFixture("walk.bvh"));
    for (const char* name : {"Chest", "LeftHandJoint", "Leg"})
        scene.joint(name).getLocalTMRef()(3, 1) += 0.001f;
    TempDir dir;
    const std::string path = (dir / "out.bvh").string();
    scene.exportTo(path);
    EXPECT_EQ(testsupport::readTestDataFile("bvh/walk_metres_export.bvh"), TempDir::readFile(path));
}

// The writer takes the character, cursor and range it is lent for the
// export; the import's request stays as the import left it.
TEST_F(BVHIOTest, AnExportWritesTheRangeItIsLentAndLeavesTheImportAlone)
{
    BVHScene scene;
    scene.useMetres();
    scene.importBoth(bvhFixture("walk.bvh"));
    const ImportRequest imported = scene.io.getImportRequest();
    ExportRequest request = scene.io.makeExportRequest(&scene.character, &scene.cursor());
    request.firstFrame = 1;
    request.lastFrame = 2;
    scene.io.setExportRequest(request);
    TempDir dir;
    const std::string path = (dir / "part.bvh").string();
    scene.io.exportFile(path);
    const std::string text = TempDir::readFile(path);
    EXPECT_NE(std::string::npos, text.find("\nFrames:\t2\nFrame Time: 0.04\n       4.000000       5.000000"))
        << text;
    EXPECT_EQ(0, scene.io.getExportOptions().startFrame);
    EXPECT_EQ(imported, scene.io.getImportRequest());
}

TEST_F(BVHIOTest, AnExportStoppedByAFullDiskKeepsTheOldFile)
{
    BVHScene scene;
    scene.importBoth(bvhFixture("walk.bvh"));
    TempDir dir;
    const std::string path = (dir / "kept.bvh").string();
    const std::string old = "the take that was there\n";
    TempDir::writeFile(path, old);
    std::string message;
    {
        // The export is far longer than the limit, as it was than a nearly full disk.
        FileSizeLimit limit(64);
        message = testsupport::messageOf<QXException>([&] { scene.exportTo(path); });
    }
    EXPECT_EQ(0u, message.rfind(std::string(BVHIO::kCannotSaveText) + path + BVHIO::kCannotSaveEnd, 0)) << message;
    EXPECT_NE(std::string::npos, message.find(std::strerror(EFBIG))) << message;
    EXPECT_EQ(old, TempDir::readFile(path));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

// The file's frame time is the recording's period, so the export options'
// rate is not offered: the export dialog keeps its rate field off.
TEST_F(BVHIOTest, TheExportOffersNoFrameRateAndWritesTheRecordingsPeriod)
{
    fileiotest::registerProgramFormats();
    BVHScene scene;
    EXPECT_FALSE(scene.io.getDialogOffers().editExportFrameRate);
    EXPECT_FALSE(scene.io.getDialogOffers().exportFrameRateList);
    scene.importBoth(bvhFixture("walk.bvh"));
    TempDir dir;
    for (const float asked : {30.0f, 60.0f}) {
        SCOPED_TRACE(asked);
        scene.io.getExportOptions().frameRate = asked;
        const std::string path = (dir / "rate.bvh").string();
        scene.exportTo(path);
        EXPECT_NE(std::string::npos, TempDir::readFile(path).find("\nFrame Time: 0.04\n"));
    }
}

TEST_F(BVHIOTest, AnExportedFileReadsBackWithTheSameJointsAndValues)
{
    BVHScene first;
    first.importBoth(bvhFixture("walk.bvh"));
    TempDir dir;
    const std::string path = (dir / "again.bvh").string();
    first.exportTo(path);

    BVHScene second;
    second.importBoth(path);
    std::vector<std::string> names;
    for (const auto& [name, joint] : first.character.getRelationships()) {
        names.push_back(name);
        EXPECT_NE(nullptr, second.character.findRelationship(name)) << name;
    }
    EXPECT_EQ(first.character.getRelationships().size(), second.character.getRelationships().size());
    EXPECT_EQ("Hips", second.character.getRoot()->getName());
    EXPECT_FLOAT_EQ(first.cursor().getFrameRate(), second.cursor().getFrameRate());

    names.push_back("Hips");
    ASSERT_EQ(first.io.getMotionStore().getNumFrames(), second.io.getMotionStore().getNumFrames());
    for (int frame = 1; frame < first.io.getMotionStore().getNumFrames(); ++frame)
        for (const std::string& name : names) {
            EXPECT_TRUE(testsupport::nearMatrix(second.recordedAt(name, frame), first.recordedAt(name, frame)))
                << name << " frame " << frame;
            EXPECT_TRUE(testsupport::nearMatrix(second.io.getMotionStore().getLocalTM(name, frame),
                                                first.io.getMotionStore().getLocalTM(name, frame)))
                << name << " frame " << frame;
        }
}

TEST_F(BVHIOTest, MessagesAndFailures)
{
    TempDir dir;
    const std::string hierarchy = "HIERARCHY ROOT Hips { OFFSET 0 0 0 CHANNELS 6 Xposition Yposition Zposition "
                                  "Zrotation Xrotation Yrotation JOINT Chest { OFFSET 0 1 0 CHANNELS 3 Zrotation "
                                  "Xrotation Yrotation End Site { OFFSET 0 1 0 } } }\n";
    const std::string missing = (dir / "none" / "missing.bvh").string();
    struct FailureCase {
        const char* what;
        std::string text;
        bool motion;
        std::string message;
    };
    const auto motionError = [](const std::string& what, const std::string& path) {
        return std::string("Error in \"void BVHIO::importMotion(const String& file)\": ") + what + " in file " +
               path + "\n";
    };
    const std::string file = (dir / "case.bvh").string();
    const std::string cannotParse = std::string(BVHIO::kCannotParseText) + file + "\n";
    const std::vector<FailureCase> cases = {
        {"no ROOT", "HIERARCHY JOINT Hips { } MOTION Frames: 0 Frame Time: 1", false,
         cannotParse + "Line 1: \"MOTION\" comes before any \"ROOT\".\n"},
        // A channel count that is no count, or more than the names given,
        // would shift every later value of each frame.
        {"a negative channel count", "ROOT Hips { CHANNELS -1 Xrotation JOINT Arm { CHANNELS 1 Xrotation } }",
         false, cannotParse + "Line 1: \"CHANNELS -1\" does not give a number of channels.\n"},
        {"a channel count that is no number", "ROOT Hips { CHANNELS x Xrotation }", false,
         cannotParse + "Line 1: \"CHANNELS x\" does not give a number of channels.\n"},
        {"fewer names than the count", "ROOT Hips { CHANNELS 3 Xrotation Yrotation JOINT Arm { CHANNELS 1 "
                                       "Xrotation End Site { } } }",
         false,
         cannotParse +
             "Line 1: \"CHANNELS 3\" lists 2 channel names, then \"JOINT\"; the count does not match the names.\n"},
        {"a list cut off by the file's end", "ROOT Hips { CHANNELS 2 Xrotation", false,
         cannotParse + "Line 1: \"CHANNELS 2\" lists 1 channel name, then the file ends.\n"},
        {"a duplicate joint", "ROOT Hips {\n JOINT Arm { OFFSET 0 0 0 End Site { } }\n JOINT Arm { } }", false,
         cannotParse + "Line 3: \"JOINT Arm\" takes the joint name \"Arm\" that the joint on line 2 has already.\n"},
        {"a duplicate channel list", "ROOT Hips {\n CHANNELS 1 Xrotation\n CHANNELS 1 Yrotation }", false,
         cannotParse + "Line 3: \"ROOT Hips\" has a second \"CHANNELS\" list; its first is on line 2.\n"},
        {"a joint without channels", "ROOT Hips { CHANNELS 1 Xrotation\n JOINT Arm { OFFSET 0 0 0 End Site { } } } "
                                     "MOTION Frames: 1 Frame Time: 1 0 0",
         true,
         "Error in \"void BVHIO::importMotion(const String& file)\": The joint \"Arm\" on line 2 of file " + file +
             " has no \"CHANNELS\" list, so the frames' values cannot be matched to the joints.\n"},
        {"no Frames:", hierarchy + "MOTION Frame Time: 0.5\n0 0 0 0 0 0 0 0 0\n", true,
         motionError("No \"Frames:\" (expected on line 3, after \"MOTION\")", file)},
        {"no Time:", hierarchy + "MOTION Frames: 1\n0 0 0 0 0 0 0 0 0\n", true,
         motionError("No \"Time:\" (expected on line 3, after \"Frames:\")", file)},
        {"a value that is not a number", hierarchy + "MOTION Frames: 2 Frame Time: 0.5\n0 0 0 0 0 0 0 0 0\n"
                                                     "0 0 0 0 x 0 0 0 0\n",
         true,
         "Error in \"void BVHIO::importMotion(const String& file)\": Frame 2 of file " + file +
             ", line 4: the word \"x\" is not one number.\n"},
        {"frames without values", "ROOT Hips { CHANNELS 0 End Site { } } MOTION Frames: 2000000000 Frame Time: 1",
         true, motionError("The frames have no channel values", file)},
        {"too few values", hierarchy + "MOTION Frames: 2 Frame Time: 0.5\n0 0 0 0 0 0 0 0 0\n0 0\n", true,
         "Error in \"void BVHIO::importMotion(const String& file)\": Frame 2 of file " + file +
             " has a motion value missing: the file ends on line 4 after 2 of the frame's 9 values.\n"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir::writeFile(file, c.text);
        BVHScene scene;
        if (!c.motion) {
            EXPECT_EQ(c.message, testsupport::messageOf<QXException>([&] { scene.importCharacter(file); }));
            continue;
        }
        // The character alone, then its motion.
        scene.io.setImportMotion(false);
        scene.importCharacter(file);
        scene.io.setImportMotion(true);
        scene.cursor().setFrameRate(12.0f);
        const int framesBefore = scene.io.getMotionStore().getNumFrames();
        const int bufferBefore = scene.cursor().getNumFrames();
        EXPECT_EQ(c.message,
                  testsupport::messageOf<QXException>([&] { scene.io.importMotion(file, scene.request()); }));
        // Nothing of the failed import stays.
        EXPECT_EQ(framesBefore, scene.io.getMotionStore().getNumFrames());
        EXPECT_EQ(bufferBefore, scene.cursor().getNumFrames());
        EXPECT_FLOAT_EQ(12.0f, scene.cursor().getFrameRate());
    }

    // Files that cannot be opened; a character stays as it was.
    BVHScene scene;
    scene.importCharacter(bvhFixture("walk.bvh"));
    EXPECT_EQ("void BVHIO::loadCharacterFromFile(const String& file) \": Cannot open file " + missing + "\n",
              testsupport::messageOf<QXException>([&] { scene.io.importCharacter(missing, scene.request()); }));
    EXPECT_EQ("Hips", scene.character.getRoot()->getName());
    EXPECT_NE(nullptr, scene.character.findRelationship("Chest"));
    EXPECT_EQ("Error in \"void BVHIO::importMotion(const String& file)\": Cannot open file " + missing + "\n",
              testsupport::messageOf<QXException>([&] { scene.io.importMotion(missing, scene.request()); }));
    // The words, then the reason on a line of its own.
    const std::string unsaved = testsupport::messageOf<QXException>([&] { scene.exportTo(missing); });
    EXPECT_EQ(0u, unsaved.rfind("Error in \"void BVHIO::saveToFile(const String outputFileName) const\": "
                                "Cannot open file " + missing + "for saving.\n" + missing + ": ",
                                0))
        << unsaved;
    // The file and why it was not written, on their own for the export's box.
    std::string failure;
    try {
        scene.exportTo(missing);
    } catch (const IOException& e) {
        failure = e.getWriteFailure();
    }
    EXPECT_EQ(0u, failure.rfind(missing + ": ", 0)) << failure;
    EXPECT_LT((missing + ": ").size(), failure.size()) << "the reason follows";
}

// The reader's table of bad inputs: each a small fixture (also a seed of
// the reader's fuzz target) and the line and fault it is refused for.
struct BVHRefusal {
    const char* fixture;
    // "%s" stands for the fixture's path.
    const char* reason;
};

// Refused by the hierarchy, before the character changes.
const BVHRefusal kRefusedHierarchies[] = {
    {"root_channels_3_six_names.bvh",
     "Line 5: \"CHANNELS 3\" is followed by a further channel name, \"Zrotation\"; the count does not match "
     "the names."},
    // Lines ended by a carriage return and a line feed count once.
    {"root_channels_0.bvh",
     "Line 5: \"CHANNELS 0\" is followed by a further channel name, \"Xposition\"; the count does not match "
     "the names."},
    {"joint_channels_2_three_names.bvh",
     "Line 9: \"CHANNELS 2\" is followed by a further channel name, \"ry\"; the count does not match the "
     "names."},
    // A word past the count that no channel is called shifts the values as much.
    {"channels_unknown_name_past_count.bvh",
     "Line 13: \"CHANNELS 3\" is followed by a further word, \"yrotation\"; the count does not match the names."},
    // A name within the count that no channel is called would read as one.
    {"channel_name_damaged.bvh", "Line 5: \"CHANNELS 6\" lists \"Xpositon\", which no channel is called."},
    {"channel_name_alone.bvh", "Line 23: the channel name \"Zrotation\" stands where \"OFFSET\", "
                               "\"CHANNELS\", \"JOINT\", \"End\" or \"}\" belongs."},
    {"channels_above_names.bvh",
     "Line 24: \"CHANNELS 4\" lists 3 channel names, then \"End\"; the count does not match the names."},
    {"channels_negative.bvh", "Line 5: \"CHANNELS -1\" does not give a number of channels."},
    // The file's last line, not the empty one after its line feed.
    {"cut_off_in_channels.bvh", "Line 5: \"CHANNELS 6\" lists 5 channel names, then the file ends."},
    {"offset_not_numbers.bvh", "Line 12: \"OFFSET\" is not followed by three numbers."},
    {"no_root.bvh", "Line 30: \"MOTION\" comes before any \"ROOT\"."},
    {"too_deep.bvh", "Line 262: the joint \"J257\" lies more than 256 joints below its root."},
    // Blocks that do not close where their joints say: read on, the joints
    // after them would be lost or hung under other parents.
    {"end_site_dropped.bvh",
     "Line 14: \"{\" stands in the block of \"JOINT LeftHandJoint\" where \"OFFSET\", \"CHANNELS\", \"JOINT\", "
     "\"End\" or \"}\" belongs; the braces do not add up."},
    {"brace_dropped.bvh",
     "Line 29: \"MOTION\" comes before the block of \"ROOT Hips\" from line 2 is closed; the braces do not add "
     "up."},
    {"brace_extra.bvh",
     "Line 21: \"JOINT\" stands after the block of \"ROOT Hips\" closed, where \"ROOT\" or \"MOTION\" belongs; "
     "the braces do not add up."},
    {"end_without_site.bvh", "Line 15: \"End\" is not followed by \"Site\"."},

    {"cut_off_mid_block.bvh",
     "Line 16: the file ends before the block of \"End Site of LeftHandJoint\" from line 14 is closed; the "
     "hierarchy is cut off."},
    // Names the character could hold only once.
    {"duplicate_joint.bvh", "Line 20: \"JOINT Chest\" takes the joint name \"Chest\" that the joint on line 6 has "
                            "already."},
    {"end_joint_name_taken.bvh",
     "Line 20: \"JOINT LeftHandEndJoint\" takes the joint name \"LeftHandEndJoint\" that the joint on line 14 has "
     "already."},
    {"duplicate_channels.bvh",
     "Line 10: \"JOINT Chest\" has a second \"CHANNELS\" list; its first is on line 9."},
    // Read as no offset, the hand would sit on the chest in every frame.
    {"joint_without_offset.bvh",
     "Line 17: the block of \"JOINT LeftHandJoint\" from line 10 closes without its \"OFFSET\" line."},
};

// Read as a hierarchy, refused by the motion import, which keeps the
// frames it had.
const BVHRefusal kRefusedMotions[] = {
    {"value_run_together.bvh", "Frame 2 of file %s, line 34: the word \"90.50.25\" is not one number."},
    {"short_line_in_the_middle.bvh",
     "Frame 3 of file %s has a motion value missing: the file ends on line 35 after 13 of the frame's 15 values. "
     "Line 34 is the first whose values do not make whole frames."},
    // The other way round: a value split in two leaves one over.
    {"value_split_in_two.bvh",
     "File %s holds the value \"45\" on line 35 past its 3 frames. Line 34 is the first whose values do not make "
     "whole frames."},
    {"frame_count_not_a_number.bvh",
     "Line 31 of file %s: \"Frames:\" is followed by \"3x\", which is not a whole number of frames."},
    {"joint_without_channels.bvh",
     "The joint \"Chest\" on line 6 of file %s has no \"CHANNELS\" list, so the frames' values cannot be matched "
     "to the joints."},
    // Read as no frames, or played at one frame a second.
    {"frame_count_negative.bvh",
     "Line 31 of file %s: \"Frames:\" is followed by \"-5\", which is not a whole number of frames."},
    {"frame_time_zero.bvh", "Line 32 of file %s: \"Time:\" is followed by \"0\": a frame lasts more than 0 seconds."},
    {"frame_time_negative.bvh",
     "Line 32 of file %s: \"Time:\" is followed by \"-0.04\": a frame lasts more than 0 seconds."},
    {"frames_line_missing.bvh", "No \"Frames:\" (expected on line 31, after \"MOTION\") in file %s"},
    {"frame_time_line_missing.bvh", "No \"Time:\" (expected on line 32, after \"Frames:\") in file %s"},
};

// Read exactly: the good takes and what our writer wrote.
const char* const kReadBVHFixtures[] = {"walk.bvh", "two_roots.bvh", "walk_metres_export.bvh",
                                        "end_site_offset_lost.bvh"};

std::string bvhReason(const BVHRefusal& refusal, const std::string& path)
{
    std::string reason = refusal.reason;
    if (const std::size_t at = reason.find("%s"); at != std::string::npos)
        reason.replace(at, 2, path);
    return reason;
}

// A hierarchy that does not add up is refused before the character
// changes, with the line and the fault: a channel count above or below its
// names would shift the values of every frame, and a nesting deeper than
// any skeleton would run the reading out of stack.
TEST_F(BVHIOTest, AHierarchyThatDoesNotAddUpIsRefusedNamingItsLineAndFault)
{
    for (const BVHRefusal& c : kRefusedHierarchies) {
        SCOPED_TRACE(c.fixture);
        BVHScene scene;
        scene.importBoth(bvhFixture("walk.bvh"));
        const std::string path = bvhFixture(c.fixture);
        EXPECT_EQ(BVHIO::kCannotParseText + path + "\n" + bvhReason(c, path) + "\n",
                  testsupport::messageOf<QXException>([&] { scene.io.importCharacter(path, scene.request()); }));
        // The character and its motion are as the earlier import left them.
        EXPECT_EQ("walk Animation", scene.character.getDisplayName());
        EXPECT_EQ("Hips", scene.character.getRoot()->getName());
        EXPECT_NE(nullptr, scene.character.findRelationship("LeftHandJoint"));
        EXPECT_EQ(6u, bvhChannelTypes(scene.io, "Hips").size());
        EXPECT_EQ(4, scene.io.getMotionStore().getNumFrames());
    }
}

// Motion that does not add up is refused naming the frame, the line and
// the word; the store keeps the frames it had.
TEST_F(BVHIOTest, AMotionThatDoesNotAddUpIsRefusedNamingItsFrameLineAndWord)
{
    for (const BVHRefusal& c : kRefusedMotions) {
        SCOPED_TRACE(c.fixture);
        const std::string path = bvhFixture(c.fixture);
        BVHScene scene;
        // A character import that the motion follows refuses the file
        // before the character changes.
        scene.importCharacter(bvhFixture("walk.bvh"));
        EXPECT_EQ(BVHIO::kMotionErrorText + bvhReason(c, path) + "\n",
                  testsupport::messageOf<QXException>([&] { scene.io.importCharacter(path, scene.request()); }));
        EXPECT_NE(nullptr, scene.character.findRelationship("LeftHandJoint"));
        // The character alone, then its motion.
        scene.io.setImportMotion(false);
        scene.importCharacter(path);
        scene.io.setImportMotion(true);
        scene.cursor().setFrameRate(12.0f);
        const int framesBefore = scene.io.getMotionStore().getNumFrames();
        EXPECT_EQ(BVHIO::kMotionErrorText + bvhReason(c, path) + "\n",
                  testsupport::messageOf<QXException>([&] { scene.io.importMotion(path, scene.request()); }));
        EXPECT_EQ(framesBefore, scene.io.getMotionStore().getNumFrames());
        EXPECT_EQ(2, scene.cursor().getNumFrames());
        EXPECT_FLOAT_EQ(12.0f, scene.cursor().getFrameRate());
    }
}

// The check an import runs before it changes anything refuses what the
// import would, with the same message; motion only when motion is read.
TEST_F(BVHIOTest, TheCheckBeforeAnImportRefusesWhatTheImportWould)
{
    for (const BVHRefusal& c : kRefusedHierarchies) {
        SCOPED_TRACE(c.fixture);
        const std::string path = bvhFixture(c.fixture);
        BVHIO io;
        EXPECT_EQ(BVHIO::kCannotParseText + path + "\n" + bvhReason(c, path) + "\n",
                  testsupport::messageOf<QXException>([&] { io.checkImportFile(path, false); }));
    }
    for (const BVHRefusal& c : kRefusedMotions) {
        SCOPED_TRACE(c.fixture);
        const std::string path = bvhFixture(c.fixture);
        BVHIO io;
        EXPECT_EQ(BVHIO::kMotionErrorText + bvhReason(c, path) + "\n",
                  testsupport::messageOf<QXException>([&] { io.checkImportFile(path, false); }));
        io.setImportMotion(false);
        EXPECT_NO_THROW(io.checkImportFile(path, false));
    }
    for (const char* fixture : kReadBVHFixtures) {
        SCOPED_TRACE(fixture);
        BVHIO io;
        EXPECT_NO_THROW(io.checkImportFile(bvhFixture(fixture), false));
        // The import that follows reads the hierarchy the check kept.
        BVHScene scene;
        scene.io.checkImportFile(bvhFixture(fixture), false);
        scene.importBoth(bvhFixture(fixture));
        EXPECT_EQ(1, scene.io.getHierarchyReads());
    }
    BVHIO io;
    TempDir dir;
    const std::string missing = (dir / "none.bvh").string();
    EXPECT_EQ(BVHIO::kCannotOpenText + missing + "\n",
              testsupport::messageOf<QXException>([&] { io.checkImportFile(missing, false); }));
}

// The words of a take as a stream reads them.
std::vector<std::string> bvhWords(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Every fixture of the reader is either refused, as its table says, or
// read exactly: each joint the file names is built under the parent its
// blocks give, and each frame's values are the file's, none shifted.
TEST_F(BVHIOTest, EveryFixtureIsRefusedOrReadExactly)
{
    const std::filesystem::path folder = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "bvh";
    std::vector<std::string> fixtures;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        fixtures.push_back(entry.path().filename().string());
    std::sort(fixtures.begin(), fixtures.end());
    ASSERT_FALSE(fixtures.empty());
    const auto listed = [](const auto& table, const std::string& name) {
        return std::any_of(std::begin(table), std::end(table),
                           [&name](const auto& entry) { return name == bvhFixtureName(entry); });
    };
    for (const std::string& name : fixtures) {
        SCOPED_TRACE(name);
        const std::string path = (folder / name).string();
        const int tables = listed(kRefusedHierarchies, name) + listed(kRefusedMotions, name) +
                           listed(kReadBVHFixtures, name);
        ASSERT_EQ(1, tables) << "each fixture is in one table";
        BVHScene scene;
        if (!listed(kReadBVHFixtures, name)) {
            EXPECT_THROW(scene.importBoth(path), QXException);
            continue;
        }
        scene.importBoth(path);
        const std::vector<std::string> words = bvhWords(TempDir::readFile(path));
        // The joints, each under the joint whose block holds it.
        std::vector<std::pair<std::string, std::string>> named;
        std::vector<std::string> open;
        std::string pending;
        for (std::size_t i = 0; i < words.size() && words[i] != "MOTION"; ++i) {
            if (words[i] == "ROOT" || words[i] == "JOINT") {
                pending = words[i + 1];
                named.emplace_back(pending, words[i] == "ROOT" || open.empty() ? "" : open.back());
            } else if (words[i] == "End") {
                pending = BVHIO::endJointName(open.back());
                named.emplace_back(pending, open.back());
            } else if (words[i] == "{") {
                open.push_back(pending);
            } else if (words[i] == "}") {
                open.pop_back();
            }
        }
        for (const auto& [joint, parent] : named) {
            RelationshipData& built = scene.joint(joint);
            EXPECT_EQ(parent, built.getParentJoint() ? built.getParentJoint()->getName() : "") << joint;
        }
        std::size_t built = 0;
        for (RelationshipData* root : scene.io.getRootJoints()) {
            std::vector<RelationshipData*> below;
            root->collectSubtree(below);
            built += below.size() + 1;
        }
        EXPECT_EQ(named.size(), built);
        // The last frame's values, in the order of the joints' lists.
        const auto frames = std::find(words.begin(), words.end(), "Frames:");
        ASSERT_NE(words.end(), frames);
        EXPECT_EQ(std::stoi(*(frames + 1)) + 1, scene.io.getMotionStore().getNumFrames());
        std::vector<float> read;
        for (const auto& [joint, parent] : named)
            if (const BVHIO::Channels* channels = scene.io.findChannels(joint))
                for (const ChannelValue& channel : *channels)
                    read.push_back(channel.value);
        ASSERT_LE(read.size(), words.size());
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(std::stof(words[words.size() - read.size() + i]), read[i]) << "value " << i;
    }
}

// A take cut inside its last value still has every count it needs: the
// check reads it and says its last line may be cut; a whole one, nothing.
TEST_F(BVHIOTest, ATakeEndingInsideItsLastLineReadsWithAWarningNamingTheLine)
{
    TempDir dir;
    const std::string whole = TempDir::readFile(std::filesystem::path(KESTROVA_TEST_DATA_DIR) / "bvh" / "walk.bvh");
    ASSERT_EQ('\n', whole.back());
    // "…45\n" cut to "…4": the last value loses a digit.
    const std::string cut = whole.substr(0, whole.size() - 2);
    const int lastLine = static_cast<int>(std::count(cut.begin(), cut.end(), '\n')) + 1;
    const std::string wholePath = (dir / "whole.bvh").string();
    const std::string cutPath = (dir / "cut.bvh").string();
    TempDir::writeFile(wholePath, whole);
    TempDir::writeFile(cutPath, cut);
    for (const bool motion : {true, false}) {
        SCOPED_TRACE(motion ? "with motion" : "without motion");
        BVHScene scene;
        scene.io.setImportMotion(motion);
        scene.io.checkImportFile(wholePath, false);
        EXPECT_TRUE(scene.io.getImportWarnings().empty());
        scene.io.checkImportFile(cutPath, false);
        EXPECT_EQ((std::vector<ImportWarning>{{cutPath, lastLine, BVHIO::kUnendedLineWarning}}),
                  scene.io.getImportWarnings());
    }
    // A frame's line doubled: the frames after it read one late, and the
    // last, past the count, is not read. An end site's offset line lost:
    // the end sits on its joint.
    const std::string doubled = (dir / "doubled.bvh").string();
    const std::size_t secondFrame = whole.find("\n4 5 6") + 1;
    TempDir::writeFile(doubled, whole.substr(0, secondFrame) +
                                    whole.substr(secondFrame, whole.find('\n', secondFrame) + 1 - secondFrame) +
                                    whole.substr(secondFrame));
    const std::pair<std::string, ImportWarning> damaged[] = {
        {"a frame's line doubled",
         {doubled, 36,
          "the frames' values go on past the 3 frames the file counts; from this line on they are not read"}},
        {"end_site_offset_lost.bvh",
         {bvhFixture("end_site_offset_lost.bvh"), 16,
          "the block of \"End Site of LeftHandJoint\" from line 14 closes without its \"OFFSET\" line; its end "
          "sits on the joint"}},
    };
    for (const auto& [fixture, warning] : damaged) {
        SCOPED_TRACE(fixture);
        BVHScene scene;
        scene.io.checkImportFile(warning.file, false);
        EXPECT_EQ(std::vector<ImportWarning>{warning}, scene.io.getImportWarnings());
    }
}

// Notes the texts and ranges it is shown.
class BVHProgress : public ProgressClient {
public:
    void setText(const std::string& text) override { calls.push_back(text); }
    void step() override {}
    void setRange(int min, int max) override { calls.push_back(std::to_string(min) + ".." + std::to_string(max)); }
    std::vector<std::string> calls;
};

TEST_F(BVHIOTest, ProgressTextsAndRanges)
{
    BVHScene scene;
    BVHProgress progress;
    scene.io.setProgressClient(&progress);
    scene.importBoth(bvhFixture("walk.bvh"));
    EXPECT_EQ((std::vector<std::string>{"Importing BVH animation...", "0..9", "Importing BVH animation...",
                                        "Transferring..."}),
              progress.calls);

    // With motion transfer the range has room for its passes.
    progress.calls.clear();
    scene.io.getImportOptions().useRetargeting = true;
    scene.io.getImportOptions().retargetAccuracy = 2;
    scene.io.importMotion(bvhFixture("walk.bvh"), scene.request());
    ASSERT_LE(2u, progress.calls.size());
    EXPECT_EQ("0.." + std::to_string(3 * (2 + 3) + 2 * 8 + 12), progress.calls[0]);

    // The export range ends at the last frame the buffer holds.
    progress.calls.clear();
    TempDir dir;
    const std::string range = "0.." + std::to_string(scene.cursor().getNumFrames() - 2);
    scene.exportTo((dir / "progress.bvh").string());
    EXPECT_EQ((std::vector<std::string>{"Exporting BVH skeleton...", range, "Exporting BVH animation..."}),
              progress.calls);
}

TEST_F(BVHIOTest, SettingsAndOptionsElement)
{
    fileiotest::registerProgramFormats();
    BVHIO io;
    EXPECT_EQ(FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent, io.getContentKind());
    EXPECT_EQ(IOOptions::kDistanceInches, io.getImportOptions().distanceUnit);
    EXPECT_EQ(IOOptions::kAngleDegrees, io.getImportOptions().angleUnit);
    EXPECT_TRUE(io.getImportOptions().isYUp);
    EXPECT_FALSE(io.getImportOptions().exportUnboundedAngles);
    EXPECT_TRUE(io.getExportOptions().exportUnboundedAngles);
    EXPECT_EQ(IOOptions::kDistanceInches, io.getExportOptions().distanceUnit);
    EXPECT_EQ(" %14.6f", io.getNumberFormat().getFloatFormat());
    EXPECT_EQ("%6d", io.getNumberFormat().getIntFormat());
    const FileDialogOffers offers = io.getDialogOffers();
    EXPECT_TRUE(offers.exportSpace);
    EXPECT_TRUE(offers.cleanupCurves);
    EXPECT_TRUE(io.canSelectRootNode());
    EXPECT_TRUE(io.offersSingleNodeImport());
    EXPECT_TRUE(offers.importSpace);
    EXPECT_TRUE(io.canCreateTwistSwingLimits());
    EXPECT_FALSE(io.canCreateHingeLimits());

    AdvXMLParser::Document document("Formats");
    io.getImportOptions().scale = 2.0f;
    io.saveToXML(document.getRootElement());
    AdvXMLParser::Element& own = document.getRootElement().getElement("BVH");
    ASSERT_FALSE(AdvXMLParser::XMLNode::isNull(own));
    BVHIO read;
    read.loadFromXML(own);
    EXPECT_FLOAT_EQ(2.0f, read.getImportOptions().scale);
}

} // namespace
