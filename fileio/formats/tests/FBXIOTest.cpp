/*
 * Writes small skeletons and hand-built scenes to FBX files and checks them by importing them
 * again or by loading them through the platform's FBX layer. Loading directly shows what the file
 * really holds, which a round trip through FBXIO alone could hide. FbxFigure supplies a character
 * with a buffer and puts itself into the io's import request; exportFigure and importFigure then
 * carry the motion out and back. An import runs in a fixed order: the character is built first,
 * its joints are bound to the buffer, and only then is the motion read. Recorded and imported
 * motion starts at buffer frame 1, so frame counts are one more than the take's. The second
 * fixture adds a World, for exports that include its environment and characters.
 */
#include "fileio/formats/FBXIO.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/math/Matrix3.h"
#include "base/math/Quat.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "platform/fbx/FbxCurve.h"
#include "platform/fbx/FbxMesh.h"
#include "platform/fbx/FbxNurbsSurface.h"
#include "platform/fbx/FbxReader.h"
#include "platform/fbx/FbxSkeleton.h"
#include "platform/os/ReadOnlyAttribute.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "fileio/tests/BufferedTestCharacter.h"
#include "fileio/tests/KeptSceneTestSupport.h"
#include "fileio/tests/RegisteredFormats.h"
#include "tests/support/MatrixNear.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::RelationshipData;
using QXData::StoredJoint;
namespace fbx = platform::fbx;

namespace {

// Used both for matrix elements and for places in metres, where it allows 2 mm.
constexpr float kFbxTestTolerance = 2e-3f;
constexpr float kFbxTestRate = 60.0f;
// Buffer frames 1 to 3 hold the motion written.
constexpr int kFbxTestFrames = 3;
// Listed from parent to child. Joint indices in the tests count the root as 0, so joint j is entry
// j - 1 here.
const char* const kFbxTestJoints[] = {"Hip", "Knee", "Toe"};
// The hip's turns before and after its joint, which only 6.0 files keep.
const QX::Vector3 kHipPreRotation(0.1f, 0.0f, 0.0f);
const QX::Vector3 kHipPostRotation(0.0f, 0.0f, -0.2f);

// Binary mode keeps line ends as they are, so two files can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string fbxTestRead(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A character (Root > Hip > Knee > Toe) bound to a buffer of its own at
// 60 frames a second, or an empty one for imports.
class FbxFigure : public BufferedTestCharacter {
public:
    // The io's import request is pointed at this figure's character, so the figure must live as
    // long as the io imports into it. Making a second figure with the same io moves the request to
    // that one.
    explicit FbxFigure(FBXIO& io, bool withSkeleton)
    {
        character.getRoot()->setName("Root");
        io.setImportRequest(io.getImportRequest().withTarget(&character));
        if (withSkeleton) {
            StoredJoint* parent = character.getRoot();
            for (const char* name : kFbxTestJoints) {
                std::unique_ptr<RelationshipData> joint = io.makeSkeletalJoint(QXFileIO::kOrdinaryBone);
                joint->setName(name);
                // Kept before the character takes the joint over, because the parent link and the
                // next pass still need it. Each joint then becomes the parent of the next, which
                // makes a single chain.
                RelationshipData* added = joint.get();
                character.addRelationship(std::move(joint));
                parent->addChildJoint(added);
                parent = added;
            }
            // Only a figure that already has its joints is bound here. For an import the joints do
            // not exist yet, and the caller binds after importCharacter has made them.
            bind();
        }
        buffer.getRecordIterator().setFrameRate(kFbxTestRate);
    }
    // The motion: each joint turns and moves a little every frame.
    static QX::Matrix4 motion(int jointIndex, int frame)
    {
        // Both the recording and the expected values come from this function. Joint 1 at frame 2
        // has the angles (0.25, -0.14, 0.03) and the place (0.1, 0.22, -0.05), so a swap of
        // joints, frames or axes gives numbers that do not match.
        QX::Matrix4 tm;
        tm.setRotationEulers(0, QX::Vector3(0.1f * frame + 0.05f * jointIndex, -0.07f * frame, 0.03f * jointIndex));
        tm(3, 0) = 0.1f * jointIndex;
        tm(3, 1) = 0.2f + 0.01f * frame;
        tm(3, 2) = -0.05f * jointIndex;
        return tm;
    }
    // Index 0 is the root, which is reached through getRoot; 1 to 3 are looked up by name as hip,
    // knee and toe.
    StoredJoint& joint(int index)
    {
        return index == 0 ? *character.getRoot() : character.getRelationship(kFbxTestJoints[index - 1]);
    }
    // Frames 1 to the count hold the motion, recorded at the rate.
    void recordFrames(int count, float rate)
    {
        buffer.getRecordIterator().setFrameRate(rate);
        // One frame more than the count is needed, since frame 0 is left out of the motion: for 3
        // frames the buffer grows until it holds 4.
        while (cursor().getNumFrames() < count + 1)
            cursor().recordNextFrame();
        for (int frame = 1; frame <= count; ++frame) {
            // A second cursor does the moving, so the figure's own cursor stays where it was after
            // recording.
            FrameBufferIterator look(cursor());
            look.goToFrame(frame);
            for (int j = 0; j <= 3; ++j)
                joint(j).getTMForBufferRef(&look) = motion(j, frame);
        }
    }
    void record() { recordFrames(kFbxTestFrames, kFbxTestRate); }
};

// Takes its matrix by value and clears the place, so that rotations can be compared as matrices
// while places are compared axis by axis, with a failure that tells which of the two is off.
QX::Matrix4 fbxRotationOnly(QX::Matrix4 m)
{
    m(3, 0) = m(3, 1) = m(3, 2) = 0.0f;
    return m;
}

class FBXIOTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jointtest::registerOnce(); }

    // Writes the figure's frames 1 to 3 to the file.
    void exportFigure(FBXIO& io, FbxFigure& figure, const std::filesystem::path& file)
    {
        // Option frames count from 0 and buffer frames from 1, so 0 to 2 here selects buffer
        // frames 1 to 3.
        io.getExportOptions().startFrame = 0;
        io.getExportOptions().endFrame = kFbxTestFrames - 1;
        io.setExportRequest(io.makeExportRequest(&figure.character, &figure.cursor()));
        io.exportFile(file.string());
    }

    // Scan, skeleton and motion into a fresh figure.
    // The test figure's take, its hip turned before and after its joint,
    // exported in the version and form.
    void exportTurnedHip(const std::filesystem::path& file, int version, bool ascii)
    {
        FBXIO io;
        FbxFigure source(io, true);
        // Index 1 is the hip. A cast to a reference throws std::bad_cast if the joint is of
        // another type, so a wrong joint kind ends the test here and not at a null pointer.
        auto& hip = dynamic_cast<RelationshipData&>(source.joint(1));
        hip.setPreRotation(kHipPreRotation);
        hip.setPostRotation(kHipPostRotation);
        source.record();
        io.setFileVersion(version);
        io.getExportOptions().useAscii = ascii;
        exportFigure(io, source, file);
    }

    // Returns nothing because ASSERT_EQ can only be used in a void function. A failed assertion
    // leaves just this helper, and the calling test goes on.
    void importFigure(FBXIO& io, FbxFigure& figure, const std::filesystem::path& file, const std::string& root)
    {
        ASSERT_EQ(QXFileIO::kScanDone, io.scanFile(file.string()));
        io.getImportOptions().rootNodeName = root;
        // The request is replaced whole, with no cursor, because the joints that would be bound to
        // one are made by the import on the next line.
        io.setImportRequest({.target = &figure.character, .cursor = nullptr});
        io.importCharacter(file.string(), io.getImportRequest());
        figure.bind();
        // The cursor is added to the request only after bind, so the motion import finds joints
        // that already have their place in the buffer.
        io.setImportRequest(io.getImportRequest().withCursor(&figure.cursor()));
        io.importMotion(file.string(), io.getImportRequest());
    }

    // A file of one node "Root" whose translation X runs from 0 to the
    // length in seconds (as centimetres per second × 100) and whose rotation
    // X has keys at both ends, in the time mode.
    void writeTake(const std::filesystem::path& file, fbx::FbxTimeMode mode, double length)
    {
        // Because X is 100 cm for each second, the root's X in metres equals the time in seconds
        // at which it was sampled. With a length of 1 the keys are 0 and 100 cm, which read as 0
        // and 1 m. Tests use this to read sample times off the positions.
        fbx::FbxScene scene;
        scene.setTimeMode(mode);
        fbx::FbxNode* node = scene.createNode("Root");
        node->setAttribute(std::make_unique<fbx::FbxSkeleton>(fbx::FbxSkeletonType::Root));
        scene.root().addChild(node);
        fbx::FbxTakeNode& take = node->addTake("Take 001");
        fbx::FbxCurve& tx = take.curve(fbx::FbxChannel::Translation, fbx::FbxAxis::X);
        fbx::FbxCurve& rx = take.curve(fbx::FbxChannel::Rotation, fbx::FbxAxis::X);
        // A length of 0 puts both passes at time 0, which one of the sampling tests uses for a
        // take of a single frame.
        for (double t : {0.0, length}) {
            const fbx::FbxTime time = fbx::FbxTime::fromSeconds(t);
            // addKey makes the key at its time and returns its index, and setKey then fills in the
            // value at that index.
            tx.setKey(tx.addKey(time), fbx::FbxCurveKey{time, 100.0 * t});
            rx.setKey(rx.addKey(time), fbx::FbxCurveKey{time, 10.0 * t});
        }
        fbx::FbxError error;
        ASSERT_TRUE(scene.save(file, fbx::FbxSaveOptions{}, error)) << error.message;
    }

    TempDir dir;
};

struct FbxRoundTripCase {
    const char* name;
    int version;
    bool ascii;
};

// An import with no scan before it (the runtime's own import checks the
// file and reads it) still takes the version from the file it reads.
TEST_F(FBXIOTest, AnImportWithoutAScanReadsThePreAndPostRotationOfItsOwnFile)
{
    const std::filesystem::path six = dir / "six.fbx";
    const std::filesystem::path five = dir / "five.fbx";
    exportTurnedHip(six, FBXIO::kFileVersion60, true);
    exportTurnedHip(five, FBXIO::kFileVersion50, true);
    FBXIO reader;
    // A 5.0 file read first leaves no version behind for the next file.
    for (const auto& [file, major] : {std::pair{five, 5}, std::pair{six, 6}}) {
        SCOPED_TRACE(file.filename().string());
        FbxFigure imported(reader, false);
        reader.getImportOptions().rootNodeName = "Root";
        // No scanFile call comes before this import, so the version checked below can only come
        // from importCharacter itself. The one reader also goes from the 5.0 file to the 6.0 file.
        reader.setImportRequest({.target = &imported.character, .cursor = nullptr});
        reader.importCharacter(file.string(), reader.getImportRequest());
        EXPECT_EQ(major, reader.getFileMajorVersion());
        auto& hipBack = dynamic_cast<RelationshipData&>(imported.character.getRelationship("Hip"));
        for (int axis = 0; axis < 3; ++axis) {
            // For the X axis of the pre-rotation this expects 0.1 from the 6.0 file and 0 from the
            // 5.0 file, though both were exported from a hip with the same turns.
            EXPECT_NEAR(major == 6 ? kHipPreRotation[axis] : 0.0f, hipBack.getPreRotation()[axis], 1e-5f);
            EXPECT_NEAR(major == 6 ? kHipPostRotation[axis] : 0.0f, hipBack.getPostRotation()[axis], 1e-5f);
        }
    }
}

TEST_F(FBXIOTest, ExportedMotionComesBackAfterAScanInEveryForm)
{
    const FbxRoundTripCase cases[] = {
        {"6.0 ascii", FBXIO::kFileVersion60, true},
        {"6.0 binary", FBXIO::kFileVersion60, false},
        {"5.0 ascii", FBXIO::kFileVersion50, true},
        {"5.0 binary", FBXIO::kFileVersion50, false},
    };
    const QX::Vector3& pre = kHipPreRotation;
    const QX::Vector3& post = kHipPostRotation;
    for (const FbxRoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is made of the form and the version, so the four cases write four different
        // files and none can read another's.
        const std::filesystem::path file = dir / (std::string(c.ascii ? "a" : "b") + std::to_string(c.version) + ".fbx");
        {
            exportTurnedHip(file, c.version, c.ascii);
            ASSERT_TRUE(std::filesystem::exists(file));
            // The text form starts with a comment line, "; FBX", and the binary form does not, so
            // the first bytes tell whether useAscii was followed.
            const bool isAscii = fbxTestRead(file).rfind("; FBX", 0) == 0;
            EXPECT_EQ(c.ascii, isAscii);

            FBXIO reader;
            FbxFigure imported(reader, false);
            importFigure(reader, imported, file, "Root");
            EXPECT_EQ(c.version == FBXIO::kFileVersion60 ? 6 : 5, reader.getFileMajorVersion());
            // A file of ours reads without a word.
            EXPECT_TRUE(reader.getImportWarnings().empty());

            // The same tree.
            StoredJoint* parent = imported.character.getRoot();
            EXPECT_EQ("Root", parent->getName());
            for (const char* name : kFbxTestJoints) {
                // Exactly one child at each step: a second child, or a joint hung in the wrong
                // place, would break the chain. ASSERT is needed because the next line takes child
                // 0.
                ASSERT_EQ(1, parent->getNumChildJoints());
                EXPECT_EQ(name, parent->getChildJoint(0)->getName());
                parent = parent->getChildJoint(0);
            }
            // After the loop this pointer stands at the toe, the end of the chain.
            EXPECT_EQ(0, parent->getNumChildJoints());
            // A joint without children comes back as a NullRelationshipData.
            EXPECT_NE(nullptr, dynamic_cast<QXData::NullRelationshipData*>(parent));

            // Pre- and post-rotation only from 6.0 files.
            auto& hipBack = dynamic_cast<RelationshipData&>(imported.character.getRelationship("Hip"));
            const bool six = c.version == FBXIO::kFileVersion60;
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(six ? pre[axis] : 0.0f, hipBack.getPreRotation()[axis], 1e-5f);
                EXPECT_NEAR(six ? post[axis] : 0.0f, hipBack.getPostRotation()[axis], 1e-5f);
            }

            // The same rotations and translations, frame by frame.
            EXPECT_EQ(kFbxTestFrames + 1, imported.cursor().getNumFrames());
            EXPECT_FLOAT_EQ(kFbxTestRate, imported.cursor().getFrameRate());
            for (int frame = 1; frame <= kFbxTestFrames; ++frame) {
                for (int j = 0; j <= 3; ++j) {
                    SCOPED_TRACE("frame " + std::to_string(frame) + " joint " + std::to_string(j));
                    StoredJoint& back = j == 0 ? *imported.character.getRoot()
                                               : imported.character.getRelationship(kFbxTestJoints[j - 1]);
                    const QX::Matrix4 expected = FbxFigure::motion(j, frame);
                    const QX::Matrix4 actual = imported.at(back, frame);
                    // The rotation is compared without its place, which the loop below checks axis
                    // by axis.
                    EXPECT_TRUE(testsupport::nearMatrix(fbxRotationOnly(actual), fbxRotationOnly(expected), kFbxTestTolerance));
                    for (int axis = 0; axis < 3; ++axis)
                        EXPECT_NEAR(expected(3, axis), actual(3, axis), kFbxTestTolerance);
                }
            }
        }
    }
}

TEST_F(FBXIOTest, ZUpFilesAreTurnedAQuarterTurnAtTheRoot)
{
    const std::filesystem::path file = dir / "zup.fbx";
    FBXIO io;
    FbxFigure source(io, true);
    source.record();
    // The file is written Z up, so the export turns the root. Reading it with the same setting
    // must undo that turn, and reading it as Y up must leave it in.
    io.getExportOptions().isYUp = false;
    exportFigure(io, source, file);
    QX::Matrix4 turn;
    // The angle is the importer's own constant, so the expected turn and the one the code applies
    // have the same size and sign.
    turn.setRotationAboutX(QXFileIO::kUpAxisTurn);
    for (bool readAsZUp : {true, false}) {
        SCOPED_TRACE(readAsZUp ? "read Z up" : "read Y up");
        FBXIO reader;
        reader.getImportOptions().isYUp = !readAsZUp;
        FbxFigure imported(reader, false);
        importFigure(reader, imported, file, "Root");
        QX::Matrix4 expected = FbxFigure::motion(0, 2);
        // Read as Y up, the file's axes are taken as they stand, and the root keeps the quarter
        // turn it was written with. Only in this case is the expected motion turned as well. Frame
        // 2 stands for the whole take.
        if (!readAsZUp)
            expected.preRotate(turn);
        EXPECT_TRUE(testsupport::nearMatrix(imported.at(*imported.character.getRoot(), 2), expected, kFbxTestTolerance));
        // Joints below the root are read as they are.
        EXPECT_TRUE(testsupport::nearMatrix(imported.at(imported.character.getRelationship("Hip"), 2),
                                            FbxFigure::motion(1, 2), kFbxTestTolerance));
    }
}

TEST_F(FBXIOTest, ParentTransformsAreComposedIntoTheRootOnRequest)
{
    fbx::FbxScene scene;
    fbx::FbxNode* group = scene.createNode("Group");
    // The scene stores centimetres: the group is 3 m up and the hips 0.1 m to the side of it. The
    // two offsets lie on different axes, so the result shows which of them were used.
    group->setProperty(fbx::FbxVectorProperty::LclTranslation, fbx::FbxVector4{0.0, 300.0, 0.0, 1.0});
    scene.root().addChild(group);
    fbx::FbxNode* hips = scene.createNode("Hips");
    hips->setProperty(fbx::FbxVectorProperty::LclTranslation, fbx::FbxVector4{10.0, 0.0, 0.0, 1.0});
    group->addChild(hips);
    const std::filesystem::path file = dir / "group.fbx";
    fbx::FbxError error;
    ASSERT_TRUE(scene.save(file, fbx::FbxSaveOptions{}, error)) << error.message;
    for (bool withParents : {false, true}) {
        FBXIO io;
        io.getImportOptions().useParentTransforms = withParents;
        FbxFigure figure(io, false);
        // The scene has no animation, which makes the import print a line. It is captured and
        // dropped, since another test checks it.
        testing::internal::CaptureStdout();
        importFigure(io, figure, file, "Hips");
        testing::internal::GetCapturedStdout();
        const QX::Matrix4 root = figure.at(*figure.character.getRoot(), 1);
        EXPECT_NEAR(0.1f, root(3, 0), 1e-5f) << withParents;
        // The group's 300 cm appear only on request, as 3 m in Y. The hips' own 10 cm are there in
        // both cases, so the parent's transform is added to the joint's and does not replace it.
        EXPECT_NEAR(withParents ? 3.0f : 0.0f, root(3, 1), 1e-5f) << withParents;
    }
}

TEST_F(FBXIOTest, HiddenJointsAndTheirSubtreesAreLeftOut)
{
    FBXIO io;
    FbxFigure source(io, true);
    source.record();
    // Joint 2 is the knee. The toe stays published, so its absence below comes from its parent
    // being hidden.
    source.joint(2).setPublished(false);
    const std::filesystem::path file = dir / "hidden.fbx";
    exportFigure(io, source, file);
    fbx::FbxError error;
    // The FBX layer is used here in place of the importer, so the checks concern the nodes in the
    // file and not what an import makes of them.
    std::unique_ptr<fbx::FbxScene> written = fbx::FbxScene::load(file, "", error);
    ASSERT_NE(nullptr, written) << error.message;
    fbx::FbxNode* root = written->root().findChild("Root", fbx::FbxSearch::Children);
    ASSERT_NE(nullptr, root);
    ASSERT_NE(nullptr, root->findChild("Hip", fbx::FbxSearch::Children));
    EXPECT_EQ(nullptr, written->root().findChild("Knee", fbx::FbxSearch::Subtree));
    EXPECT_EQ(nullptr, written->root().findChild("Toe", fbx::FbxSearch::Subtree));
    ASSERT_NE(nullptr, root->take(FBXIO::kTakeName));
    // One key for each exported frame, so 3 keys. The hidden joints take nothing away from the
    // root's own curve.
    EXPECT_EQ(static_cast<std::size_t>(kFbxTestFrames),
              root->take(FBXIO::kTakeName)->curve(fbx::FbxChannel::Rotation, fbx::FbxAxis::X).keyCount());
    EXPECT_EQ(fbx::FbxTimeMode::Frames60, written->timeMode());
    EXPECT_EQ(FBXIO::kTakeName, written->currentTakeName());
}

TEST_F(FBXIOTest, TimeModeFollowsTheExportRate)
{
    const std::pair<float, fbx::FbxTimeMode> cases[] = {
        {24.0f, fbx::FbxTimeMode::Cinema},   {23.6f, fbx::FbxTimeMode::Cinema},  {25.0f, fbx::FbxTimeMode::Pal},
        {29.97f, fbx::FbxTimeMode::Ntsc},    {29.5f, fbx::FbxTimeMode::Frames30}, {30.0f, fbx::FbxTimeMode::Frames30},
        {30.4f, fbx::FbxTimeMode::Frames30}, {50.0f, fbx::FbxTimeMode::Frames50}, {59.6f, fbx::FbxTimeMode::Frames60},
        {60.0f, fbx::FbxTimeMode::Frames60}, {100.0f, fbx::FbxTimeMode::Frames100}, {120.0f, fbx::FbxTimeMode::Frames120},
        {99.6f, fbx::FbxTimeMode::Frames100}, {48.0f, fbx::FbxTimeMode::Frames48},  {10.0f, fbx::FbxTimeMode::Frames30},
        {37.0f, fbx::FbxTimeMode::Frames30},
    };
    // The table fits rounding to the nearest whole rate: 23.6 gives 24 and 99.6 gives 100. 29.97
    // has a mode of its own, while 29.5 goes to 30. A rate with no mode near it, such as 10 or 37,
    // falls back to 30.
    for (const auto& [rate, mode] : cases)
        EXPECT_EQ(mode, FBXIO::timeModeForRate(rate)) << rate;
}

TEST_F(FBXIOTest, FrameRateListPreselectsTheFirstRateNotAboveTheExportRate)
{
    // Indices count from 0 down the falling list. For 27 the first rate not above it is 25, at
    // index 7. 200 is above the whole list and takes index 0, and 10 is below the whole list and
    // takes the last one, index 8.
    const std::pair<float, int> cases[] = {{27.0f, 7}, {10.0f, 8}, {60.0f, 2}, {200.0f, 0}, {29.97f, 6},
                                           {30.0f, 5},  {24.0f, 8}, {59.0f, 3}, {100.0f, 1}, {48.0f, 4}};
    for (const auto& [rate, index] : cases) {
        FBXIO io;
        io.getExportOptions().frameRate = rate;
        // The list starts with an entry already in it, to show that the rates are appended and
        // that the returned index counts that entry too, hence index + 1 below.
        std::vector<float> rates = {1.0f};
        EXPECT_EQ(index + 1, io.getFrameRates(0, rates)) << rate;
        EXPECT_EQ((std::vector<float>{1.0f, 120.0f, 100.0f, 60.0f, 50.0f, 48.0f, 30.0f, 29.97f, 25.0f, 24.0f}),
                  rates);
    }
}

// The take's rate and frame count describe the recording, the export rate is the option chosen,
// and the mode and the file's frame count are what must be found in the file.
struct FbxRateCase {
    const char* name;
    float takeRate;
    int takeFrames;
    float exportRate;
    int version;
    fbx::FbxTimeMode mode;
    // The whole file frames that fit into the take's time, plus the one at time 0. 6 frames at 60
    // last 5/60 s, which is 2 frames of 1/24 s, so the file has 3.
    int fileFrames;
};

// A take keeps its rate where the file stores it as a time mode of its own
// (100 and 48 frames a second among them, in both versions). Where the file
// plays at another rate (a rate of no time mode of its own, or another rate
// chosen in the export options), the file's frames cover the take's time at
// the file's rate, each one the take between its two frames around that
// time: the turn along the shortest arc, the place along the straight line.
TEST_F(FBXIOTest, ATakeKeepsItsRateOrIsResampledToTheFilesRate)
{
    const FbxRateCase cases[] = {
        {"100 kept in 6.0", 100.0f, 5, 100.0f, FBXIO::kFileVersion60, fbx::FbxTimeMode::Frames100, 5},
        {"100 kept in 5.0", 100.0f, 5, 100.0f, FBXIO::kFileVersion50, fbx::FbxTimeMode::Frames100, 5},
        {"48 kept in 6.0", 48.0f, 4, 48.0f, FBXIO::kFileVersion60, fbx::FbxTimeMode::Frames48, 4},
        {"48 kept in 5.0", 48.0f, 4, 48.0f, FBXIO::kFileVersion50, fbx::FbxTimeMode::Frames48, 4},
        // 10 frames of a hundredth of a second: 0.1 s, 3 frames of 1/30 s.
        {"100 written at 30", 100.0f, 11, 30.0f, FBXIO::kFileVersion60, fbx::FbxTimeMode::Frames30, 4},
        // 7 frames of 1/37 s: 0.189 s, 5 frames of 1/30 s and a little.
        {"37 written at 30", 37.0f, 8, 37.0f, FBXIO::kFileVersion60, fbx::FbxTimeMode::Frames30, 6},
        {"60 written at 24", 60.0f, 6, 24.0f, FBXIO::kFileVersion50, fbx::FbxTimeMode::Cinema, 3},
    };
    for (const FbxRateCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The difference of addresses gives the case's index, which works only because the loop
        // variable is a reference into the array and not a copy.
        const std::filesystem::path file = dir / (std::string("rate") + std::to_string(&c - cases) + ".fbx");
        FBXIO io;
        FbxFigure source(io, true);
        source.recordFrames(c.takeFrames, c.takeRate);
        io.setFileVersion(c.version);
        io.getExportOptions().startFrame = 0;
        io.getExportOptions().endFrame = c.takeFrames - 1;
        io.getExportOptions().frameRate = c.exportRate;
        // In this table the two frame counts differ exactly in the cases that are resampled, so
        // their difference serves as the expected answer.
        EXPECT_EQ(c.fileFrames != c.takeFrames, FBXIO::resamplesTake(c.takeRate, c.exportRate));
        io.setExportRequest(io.makeExportRequest(&source.character, &source.cursor()));
        io.exportFile(file.string());

        fbx::FbxError error;
        const std::unique_ptr<fbx::FbxScene> written = fbx::FbxScene::load(file, "", error);
        ASSERT_TRUE(written) << error.message;
        EXPECT_EQ(c.mode, written->timeMode());
        // One key per file frame, on the file's frame times.
        const fbx::FbxNode* root = written->root().findChild("Root", fbx::FbxSearch::Children);
        ASSERT_NE(nullptr, root);
        ASSERT_NE(nullptr, root->take(FBXIO::kTakeName));
        const fbx::FbxCurve& turn = root->take(FBXIO::kTakeName)->curve(fbx::FbxChannel::Rotation, fbx::FbxAxis::X);
        // Must hold before the loop, which asks the curve for each key by index.
        ASSERT_EQ(static_cast<std::size_t>(c.fileFrames), turn.keyCount());
        // Key k belongs at k divided by the file's rate, for example key 2 at 2/30 s in the 30
        // frames a second files. The times are compared as FbxTime, with no tolerance.
        for (std::size_t k = 0; k < turn.keyCount(); ++k)
            EXPECT_EQ(fbx::FbxTime::fromSeconds(static_cast<double>(k) / fbx::fbxFrameRate(c.mode)), turn.key(k)->time)
                << k;

        FBXIO reader;
        FbxFigure imported(reader, false);
        importFigure(reader, imported, file, "Root");
        EXPECT_FLOAT_EQ(static_cast<float>(fbx::fbxFrameRate(c.mode)), imported.cursor().getFrameRate());
        ASSERT_EQ(c.fileFrames + 1, imported.cursor().getNumFrames());
        for (int frame = 1; frame <= c.fileFrames; ++frame) {
            // Where the file's frame falls in the take.
            const double at = (frame - 1) / fbx::fbxFrameRate(c.mode) * c.takeRate;
            // The small addition keeps a position meant to be whole, such as 5 computed as
            // 4.9999999, from being rounded down to the frame before. The upper limit is the
            // take's last position, where the fraction is set to 0 because no later frame follows.
            const int before = std::min(static_cast<int>(std::floor(at + 1e-6)), c.takeFrames - 1);
            const float fraction = before == c.takeFrames - 1 ? 0.0f : static_cast<float>(at - before);
            for (int j = 0; j <= 3; ++j) {
                SCOPED_TRACE("file frame " + std::to_string(frame) + " joint " + std::to_string(j));
                // Take positions count from 0 and buffer frames from 1, so position 3 is buffer
                // frame 4.
                const QX::Matrix4 from = FbxFigure::motion(j, before + 1);
                // At the end of the take the next frame would be past the recording, so the last
                // one is used again.
                const QX::Matrix4 to = FbxFigure::motion(j, std::min(before + 2, c.takeFrames));
                QX::Matrix4 expected;
                expected.setRotationQuat(
                    QX::Quat::slerp(from.getRotationQuaternion(), to.getRotationQuaternion(), fraction));
                // The place is blended in a straight line for each axis, apart from the rotation,
                // which follows the arc given by slerp.
                for (int axis = 0; axis < 3; ++axis)
                    expected(3, axis) = from(3, axis) + (to(3, axis) - from(3, axis)) * fraction;
                StoredJoint& back =
                    j == 0 ? *imported.character.getRoot() : imported.character.getRelationship(kFbxTestJoints[j - 1]);
                const QX::Matrix4 actual = imported.at(back, frame);
                EXPECT_TRUE(
                    testsupport::nearMatrix(fbxRotationOnly(actual), fbxRotationOnly(expected), kFbxTestTolerance));
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_NEAR(expected(3, axis), actual(3, axis), kFbxTestTolerance);
            }
        }
    }
}

struct FbxTakeCase {
    fbx::FbxTimeMode mode;
    double length;
    // Both ends of the take count as frames: 1 s at 30 gives 31, 0.1 s at 60 gives 7, and a take
    // of no length still gives 1.
    int frames;
};

TEST_F(FBXIOTest, TakesAreSampledJustAfterEveryFrameTime)
{
    const FbxTakeCase cases[] = {
        {fbx::FbxTimeMode::Frames30, 1.0, 31},
        {fbx::FbxTimeMode::Frames30, 0.5, 16},
        {fbx::FbxTimeMode::Pal, 2.0, 51},
        {fbx::FbxTimeMode::Frames60, 0.1, 7},
        {fbx::FbxTimeMode::Cinema, 0.0, 1},
    };
    for (const FbxTakeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " s");
        const std::filesystem::path file = dir / "take.fbx";
        // The same file is overwritten for each case, which is possible because a new io reads it
        // every time.
        writeTake(file, c.mode, c.length);
        FBXIO io;
        FbxFigure figure(io, false);
        importFigure(io, figure, file, "Root");
        const double rate = fbx::fbxFrameRate(c.mode);
        EXPECT_EQ(c.frames + 1, figure.cursor().getNumFrames());
        EXPECT_FLOAT_EQ(static_cast<float>(rate), figure.cursor().getFrameRate());
        for (int i = 0; i < c.frames; ++i) {
            // In milliseconds, so the sum below is divided by 1000 to get seconds.
            const double period = 1000.0 / rate;
            // Frame i is sampled a small part of a frame after i periods, and the root's X in
            // metres is that sample time in seconds. The last sample would fall past the final
            // key, where the curve holds its value, so the time is capped at the take's length.
            const double seconds = std::min(c.length, (FBXIO::kSampleLead * period + i * period) / 1000.0);
            EXPECT_NEAR(seconds, figure.at(*figure.character.getRoot(), i + 1)(3, 0), 1e-5) << i;
        }
    }
}

// The root's place and turn, read from a take whose curves have keys of
// every kind at times of their own, at a few of its frames: what the reader
// samples between keys is pinned.
struct FbxPinnedFrame {
    // A buffer frame, counted from 1: frame f is sampled just after (f - 1)/30 s, so frame 31 is
    // the take's end at 1 s.
    int frame;
    QX::Vector3 place;  // metres
    QX::Vector3 angles; // radians, the reader's Euler order
};

TEST_F(FBXIOTest, ATakeWithKeysOfEveryKindReadsThePinnedValues)
{
    using fbx::FbxAxis;
    using fbx::FbxChannel;
    using fbx::FbxInterpolation;
    fbx::FbxScene scene;
    scene.setTimeMode(fbx::FbxTimeMode::Frames30);
    fbx::FbxNode* node = scene.createNode("Root");
    node->setAttribute(std::make_unique<fbx::FbxSkeleton>(fbx::FbxSkeletonType::Root));
    scene.root().addChild(node);
    fbx::FbxTakeNode& take = node->addTake("Take 001");
    // One row of the key table. The tangent mode and the two data values have defaults, so only
    // the key with tangents of its own has to name them.
    struct Key {
        FbxChannel channel;
        FbxAxis axis;
        double seconds;
        double value;
        FbxInterpolation interpolation;
        fbx::FbxTangentMode tangents = fbx::FbxTangentMode::Automatic;
        double data0 = 0.0;
        double data1 = 0.0;
    };
    // The curves start and end at different times, and rotation Z has a single key, so the samples
    // also cover times before a curve's first key and after its last.
    const Key keys[] = {
        {FbxChannel::Translation, FbxAxis::X, 0.0, 0.0, FbxInterpolation::Linear},
        {FbxChannel::Translation, FbxAxis::X, 0.5, 30.0, FbxInterpolation::Constant},
        {FbxChannel::Translation, FbxAxis::X, 1.0, 10.0, FbxInterpolation::Linear},
        {FbxChannel::Translation, FbxAxis::Y, 0.2, 5.0, FbxInterpolation::Cubic, fbx::FbxTangentMode::User, 20.0, -10.0},
        {FbxChannel::Translation, FbxAxis::Y, 0.8, -5.0, FbxInterpolation::Cubic},
        {FbxChannel::Rotation, FbxAxis::X, 0.0, 0.0, FbxInterpolation::Cubic},
        {FbxChannel::Rotation, FbxAxis::X, 0.4, 40.0, FbxInterpolation::Cubic},
        {FbxChannel::Rotation, FbxAxis::X, 1.0, 10.0, FbxInterpolation::Cubic},
        {FbxChannel::Rotation, FbxAxis::Y, 0.0, 0.0, FbxInterpolation::Linear},
        {FbxChannel::Rotation, FbxAxis::Y, 0.7, 20.0, FbxInterpolation::Linear},
        {FbxChannel::Rotation, FbxAxis::Z, 0.5, 15.0, FbxInterpolation::Constant},
    };
    for (const Key& k : keys) {
        fbx::FbxCurve& curve = take.curve(k.channel, k.axis);
        fbx::FbxCurveKey key{fbx::FbxTime::fromSeconds(k.seconds), k.value};
        key.interpolation = k.interpolation;
        key.tangentMode = k.tangents;
        key.data0 = k.data0;
        key.data1 = k.data1;
        // Keys of one curve are listed in rising time order. addKey returns the index at which the
        // full key is then stored.
        curve.setKey(curve.addKey(key.time), key);
    }
    const std::filesystem::path file = dir / "kinds.fbx";
    fbx::FbxError error;
    ASSERT_TRUE(scene.save(file, fbx::FbxSaveOptions{}, error)) << error.message;

    FBXIO io;
    FbxFigure figure(io, false);
    importFigure(io, figure, file, "Root");
    // The keys span 1 s, which is 31 frames at 30 a second, plus frame 0.
    ASSERT_EQ(32, figure.cursor().getNumFrames());
    // Frames outside a curve's keys can be checked by hand. Translation Y has its first key, 5 cm,
    // at 0.2 s, so frames 1 and 5 read 0.05 m. At frame 31 the curves are at their last values: 10
    // cm, -5 cm, and 10, 20 and 15 degrees, which are 0.1745329, 0.3490658 and 0.2617994 radians.
    const FbxPinnedFrame pinned[] = {
        {1, {0.0000200f, 0.0500000f, 0.0f}, {0.0000582f, 0.0f, 0.2617994f}},
        {5, {0.0930624f, 0.0500000f, 0.0f}, {0.2327687f, 0.0f, 0.2617994f}},
        {10, {0.2160220f, 0.0578693f, 0.0f}, {0.5236570f, 0.0f, 0.2617994f}},
        {14, {0.2850484f, 0.0393580f, 0.0f}, {0.6981316f, 0.0f, 0.2617994f}},
        {17, {0.3011843f, 0.0130905f, 0.0f}, {0.6981317f, 0.0582359f, 0.2617994f}},
        {23, {0.2398349f, -0.0399928f, 0.0f}, {0.6398959f, 0.3490658f, 0.2617994f}},
        {31, {0.1000000f, -0.0500000f, 0.0f}, {0.1745329f, 0.3490658f, 0.2617994f}},
    };
    for (const FbxPinnedFrame& p : pinned) {
        SCOPED_TRACE("frame " + std::to_string(p.frame));
        const QX::Matrix4 tm = figure.at(*figure.character.getRoot(), p.frame);
        // The argument 0 selects the same Euler order that FbxFigure::motion uses to set its
        // angles. Another order would give different numbers for the same rotation.
        const QX::Vector3 angles = tm.getRotation().toEulers(0);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(p.place[axis], tm(3, axis), 1e-5f) << axis;
            EXPECT_NEAR(p.angles[axis], angles[axis], 1e-5f) << axis;
        }
    }
}

TEST_F(FBXIOTest, TheChosenTakeIsRead)
{
    fbx::FbxScene scene;
    fbx::FbxNode* node = scene.createNode("Root");
    scene.root().addChild(node);
    // The two takes differ only in the one X value, 1 m against 2 m, so the position read tells
    // which take was used.
    for (const auto& [take, centimetres] : {std::pair<const char*, double>{"First", 100.0}, {"Second", 200.0}}) {
        fbx::FbxCurve& tx = node->addTake(take).curve(fbx::FbxChannel::Translation, fbx::FbxAxis::X);
        tx.setKey(tx.addKey(fbx::FbxTime()), fbx::FbxCurveKey{fbx::FbxTime(), centimetres});
    }
    const std::filesystem::path file = dir / "takes.fbx";
    fbx::FbxError error;
    ASSERT_TRUE(scene.save(file, fbx::FbxSaveOptions{}, error)) << error.message;
    // 0 chooses none: a file without a current take gives its first.
    const std::pair<int, float> cases[] = {{0, 1.0f}, {1, 1.0f}, {2, 2.0f}};
    for (const auto& [index, metres] : cases) {
        FBXIO io;
        FbxFigure figure(io, false);
        // Set before importFigure, whose first step is a scan, so the choice has to survive the
        // scan.
        io.getImportOptions().takeIndex = index;
        importFigure(io, figure, file, "Root");
        EXPECT_NEAR(metres, figure.at(*figure.character.getRoot(), 1)(3, 0), 1e-5f) << index;
    }
}

// The check of a file reads its scene, and the scan, the character and the
// motion import of the file unchanged take it as read: one import reads the
// file once. A file written again after the check is read again; the scene
// read goes with the motion import, and with a character import that no
// motion import follows.
TEST_F(FBXIOTest, ACheckedImportReadsTheSceneOnceUnlessTheFileChanges)
{
    const std::filesystem::path file = dir / "take.fbx";
    for (const KeptSceneCase& c : kKeptSceneCases) {
        SCOPED_TRACE(c.name);
        // The file is written anew for each case, because the case before may have left the longer
        // take in it.
        writeTake(file, fbx::FbxTimeMode::Frames30, 1.0);
        // A new io for each case, so the count of scene reads starts over.
        FBXIO io;
        FbxFigure figure(io, false);
        io.getImportOptions().rootNodeName = "Root";
        // The function passed in replaces the file by one of 2 s. The changed length tells a scene
        // read again from one that was kept.
        importKeptSceneCase(io, figure, file.string(), c, [&] { writeTake(file, fbx::FbxTimeMode::Frames30, 2.0); });
        EXPECT_EQ(c.sceneReads, io.getSceneReads());
        // The take's length in seconds: its frames at 30 a second, and the
        // root's last X translation in metres.
        const int seconds = c.writtenAgain ? 2 : 1;
        // For 2 s this is 61 frames, and the buffer then holds 62 with frame 0.
        const int frames = 30 * seconds + 1;
        ASSERT_EQ(frames + 1, figure.cursor().getNumFrames());
        EXPECT_NEAR(static_cast<float>(seconds), figure.at(*figure.character.getRoot(), frames)(3, 0), 1e-5f);
        // A second motion import reads the file: the scene went with the
        // first.
        io.importMotion(file.string(), io.getImportRequest());
        EXPECT_EQ(c.sceneReads + 1, io.getSceneReads());
    }
}

TEST_F(FBXIOTest, AFileWithoutAnimationGivesOneFrameAndAConsoleLine)
{
    fbx::FbxScene scene;
    fbx::FbxNode* node = scene.createNode("Root");
    node->setProperty(fbx::FbxVectorProperty::LclTranslation, fbx::FbxVector4{50.0, 0.0, 0.0, 1.0});
    scene.root().addChild(node);
    const std::filesystem::path file = dir / "still.fbx";
    fbx::FbxError error;
    ASSERT_TRUE(scene.save(file, fbx::FbxSaveOptions{}, error)) << error.message;
    FBXIO io;
    FbxFigure figure(io, false);
    testing::internal::CaptureStdout();
    importFigure(io, figure, file, "Root");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, console.find(FBXIO::kNoTimeRangeLine));
    // Frame 0 and the single frame. That frame takes its place from the node's property, 50 cm,
    // since there is no curve to sample.
    EXPECT_EQ(2, figure.cursor().getNumFrames());
    EXPECT_NEAR(0.5f, figure.at(*figure.character.getRoot(), 1)(3, 0), 1e-5f);
}

TEST_F(FBXIOTest, ScanReadsTakesTreeAndProtection)
{
    const std::filesystem::path file = dir / "take.fbx";
    writeTake(file, fbx::FbxTimeMode::Frames30, 1.0);
    FBXIO io;
    EXPECT_EQ(QXFileIO::kScanDone, io.scanFile(file.string()));
    EXPECT_EQ(std::vector<std::string>{"Take 001"}, io.getImportOptions().takeNames);
    EXPECT_FALSE(io.getImportOptions().passwordProtected);
    ASSERT_EQ(1u, io.getNodeTree().getChildren().size());
    EXPECT_EQ("Root", io.getNodeTree().getChildren().front()->getName());

    const std::filesystem::path locked = dir / "locked.fbx";
    // A header alone is enough for this: the scan has to recognize the protection from the
    // encryption entry without a scene behind it.
    TempDir::writeFile(locked, "FBXHeaderExtension: {\n\tFBXVersion: 6100\n\tEncryptionType: 1\n}\n");
    // A password is given, and the scan still reports the file as protected.
    io.setPassword("whatever");
    EXPECT_EQ(FBXIO::kScanProtected, io.scanFile(locked.string()));
    EXPECT_TRUE(io.getImportOptions().passwordProtected);
}

// The import dialog selects the scanned tree's root, the scene, first:
// the scene stands for its skeleton, so the defaults import the figure,
// whole and recorded per frame, also into an animation event.
TEST_F(FBXIOTest, TheScenesRootAsTheRootNodeImportsItsSkeleton)
{
    const std::filesystem::path file = dir / "scene.fbx";
    {
        FBXIO io;
        FbxFigure source(io, true);
        source.record();
        exportFigure(io, source, file);
    }
    FBXIO reader;
    ASSERT_EQ(QXFileIO::kScanDone, reader.scanFile(file.string()));
    // The scene's node is asked for by the name the scan gave it. The check that it differs from
    // "Root" makes sure the import below really starts from the scene and not from the skeleton's
    // own root.
    const std::string sceneRoot = reader.getNodeTree().getName();
    ASSERT_NE("Root", sceneRoot);
    FbxFigure imported(reader, false);
    reader.getImportOptions().rootNodeName = sceneRoot;
    reader.setImportRequest(reader.getImportRequest().withTarget(&imported.character));
    // This test spells out the steps of importFigure, so that the state between the character
    // import and the motion import can be checked.
    reader.importCharacter(file.string(), reader.getImportRequest());
    // The character read is the one imported, every joint recorded per frame.
    EXPECT_TRUE(reader.readsFromRootNode());
    EXPECT_TRUE(reader.offersSingleNodeImport());
    EXPECT_TRUE(imported.character.getRoot()->keepsBufferedTM());
    for (const char* name : kFbxTestJoints)
        EXPECT_TRUE(imported.character.getRelationship(name).keepsBufferedTM()) << name;
    // Must wait until the character import has made the joints, and must come before the motion
    // import, which writes into the buffer.
    imported.bind();
    reader.setImportRequest(reader.getImportRequest().withCursor(&imported.cursor()));
    reader.importMotion(file.string(), reader.getImportRequest());
    EXPECT_EQ("Root", imported.character.getRoot()->getName());
    EXPECT_EQ(kFbxTestFrames + 1, imported.cursor().getNumFrames());
    for (const char* name : kFbxTestJoints)
        EXPECT_NE(nullptr, imported.character.findRelationship(name)) << name;
}

// One file content and root name, with the text the import must throw. The last case throws
// nothing, and "no exception" is what messageOf returns then.
struct FbxErrorCase {
    const char* name;
    std::string content; // empty: no file
    std::string root;
    std::string expected;
};

TEST_F(FBXIOTest, ImportErrorsGiveTheirTextsAndLeaveTheAttributeAsItWas)
{
    const std::filesystem::path good = dir / "good.fbx";
    writeTake(good, fbx::FbxTimeMode::Frames30, 1.0);
    // Kept as bytes so that each pass can write a fresh copy under the one name the cases share.
    const std::string goodBytes = fbxTestRead(good);
    const std::string locked = "FBXHeaderExtension: {\n\tFBXVersion: 6100\n\tEncryptionType: 1\n}\n";
    const std::string garbage = "FBXHeaderExtension: {\n\tFBXVersion: 6100\n";
    fbx::FbxError garbageError;
    // The expected text is taken from the FBX layer itself. It is given the same path the loop
    // uses, because the message may name the file. The header's brace is never closed, which makes
    // the load fail.
    ASSERT_EQ(nullptr, fbx::FbxScene::loadBytes(garbage, (dir / "case.fbx").string(), "", garbageError));
    fbx::FbxError missingError;
    // Relies on the file not being there yet, so this load must run before the loop below writes
    // under the same name.
    ASSERT_EQ(nullptr, fbx::FbxScene::load(dir / "case.fbx", "", missingError));

    const FbxErrorCase cases[] = {
        {"unreadable", "", "Root", missingError.message},
        {"protected", locked, "Root", FBXIO::kProtectedError},
        {"load error", garbage, "Root", std::string(FBXIO::kLoadErrorPrefix) + garbageError.message},
        {"no root node", goodBytes, "Nowhere", FBXIO::kSkeletonError},
        {"success", goodBytes, "Root", "no exception"},
    };
    for (const FbxErrorCase& c : cases) {
        for (bool readOnlyBefore : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (readOnlyBefore ? " read-only" : " writable"));
            const std::filesystem::path file = dir / "case.fbx";
            // Clears away the file of the pass before. The first case has no content and so needs
            // the path to be empty.
            std::filesystem::remove(file);
            std::string problem;
            if (!c.content.empty()) {
                TempDir::writeFile(file, c.content);
                // The file is written first and then made read-only, as the other order would stop
                // the write.
                ASSERT_TRUE(platform::os::setReadOnly(file, readOnlyBefore, problem));
            }
            for (bool motion : {false, true}) {
                FBXIO io;
                FbxFigure figure(io, false);
                // Set in every pass: it does not open the protected file, and it does not get in
                // the way of the plain one.
                io.setPassword("secret");
                io.getImportOptions().rootNodeName = c.root;
                // The constructor of the figure has already set the target, so with the cursor
                // added the one request serves both kinds of import.
                io.setImportRequest(io.getImportRequest().withCursor(&figure.cursor()));
                if (motion && c.expected == FBXIO::kSkeletonError)
                    continue; // the motion import reads no skeleton
                const std::string message = testsupport::messageOf<FBXIOException>([&] {
                    if (motion)
                        io.importMotion(file.string(), io.getImportRequest());
                    else
                        io.importCharacter(file.string(), io.getImportRequest());
                });
                EXPECT_EQ(c.expected, message) << (motion ? "motion" : "character");
                // Checked after failures as well as after the success, for both attributes: an
                // import must not leave a writable file read-only or the reverse.
                if (!c.content.empty()) {
                    EXPECT_EQ(std::optional<bool>(readOnlyBefore), platform::os::isReadOnly(file, problem));
                }
            }
            // Makes the file writable again so that the next pass, and the temporary folder at the
            // end, can remove it on systems that refuse to delete read-only files.
            if (!c.content.empty())
                platform::os::setReadOnly(file, false, problem);
        }
    }
}

// A file the scene reader refuses is refused before the character the
// import would rebuild changes.
TEST_F(FBXIOTest, ARefusedFileLeavesTheCharacterAsItWas)
{
    const std::filesystem::path file = dir / "damaged.fbx";
    TempDir::writeFile(file, "FBXHeaderExtension: {\n\tFBXVersion: 6100\n");
    // The FBX layer's fixtures, which seed the import's fuzz target too: a
    // key moved before the one it followed, in either form, would change
    // the take's length once sorted.
    const std::filesystem::path folder =
        std::filesystem::path(KESTROVA_TEST_DATA_DIR) / ".." / ".." / ".." / "platform" / "fbx" / "tests" / "data";
    const std::pair<std::string, std::string> cases[] = {
        {file.string(), ""},
        {(folder / "key_time_back61.fbx").string(),
         ": line 96: take \"walk\", model \"Model::Hips\", curve TX: key 2 is at time 0, not after key 1 at "
         "46186158000; the key times do not increase"},
        {(folder / "key_time_back61_binary.fbx").string(),
         ": byte 2646: take \"walk\", model \"Model::Hips\", curve TX: key 2 is at time -46186158000, not after "
         "key 1 at 0; the key times do not increase"},
    };
    for (const auto& [path, problem] : cases) {
        SCOPED_TRACE(path);
        FBXIO io;
        // This figure starts with its full skeleton, unlike the ones made for other imports, so
        // there is something to lose if the import cleared the character before reading the file.
        FbxFigure figure(io, true);
        io.getImportOptions().rootNodeName = "Root";
        io.setImportRequest(io.getImportRequest().withCursor(&figure.cursor()));
        const std::string message = testsupport::messageOf<FBXIOException>(
            [&] { io.importCharacter(path, io.getImportRequest()); });
        // The message is checked in three parts, the fixed prefix, the path and the exact place of
        // the damage, so the words between them are left open.
        EXPECT_EQ(0u, message.rfind(FBXIO::kLoadErrorPrefix, 0)) << message;
        EXPECT_NE(std::string::npos, message.find(path)) << message;
        EXPECT_NE(std::string::npos, message.find(problem)) << message;
        // The joints must still be found by name. An import that had begun to rebuild the
        // character would have dropped them.
        for (const char* name : kFbxTestJoints)
            EXPECT_NE(nullptr, figure.character.findRelationship(name)) << name;
    }
}

// Damage that leaves a well-formed scene reads with a warning naming the
// file and the line (the byte in the binary form), before the import
// changes anything; a property of no
// finite value is refused naming the file.
TEST_F(FBXIOTest, ADamagedSceneThatStillReadsIsCheckedWithAWarningNamingTheLine)
{
    // The FBX layer's own fixtures, which seed the import's fuzz target too.
    const std::filesystem::path folder =
        std::filesystem::path(KESTROVA_TEST_DATA_DIR) / ".." / ".." / ".." / "platform" / "fbx" / "tests" / "data";
    const std::string lost = (folder / "connect_lost61.fbx").string();
    FBXIO io;
    // Checks the file without importing it, and leaves its warnings on the io. The same io is used
    // for the checks that follow, and each comparison takes the whole list, so a check must drop
    // the warnings of the one before.
    io.checkImportFile(lost, false);
    EXPECT_EQ((std::vector<ImportWarning>{{lost, 53,
                                           "model \"Model::Spine\" is connected to nothing in Connections: it is "
                                           "read at the top of the scene"}}),
              io.getImportWarnings());
    // Cut after a whole record, the text form reads short of the rest.
    const std::string cut = (folder / "cut_after_connections61.fbx").string();
    io.checkImportFile(cut, false);
    EXPECT_EQ((std::vector<ImportWarning>{{cut, 75, FBXIO::kUnendedLineWarning}}), io.getImportWarnings());
    // The binary form has no lines: its warning names the byte the record
    // starts at.
    const std::string keysPast = (folder / "key_time_past_take61_binary.fbx").string();
    io.checkImportFile(keysPast, false);
    const std::vector<ImportWarning>& warnings = io.getImportWarnings();
    // ASSERT, because the line after it reads the first entry, which an empty list does not have.
    ASSERT_EQ(1u, warnings.size());
    // The complete message is compared here: the path, the position given as a byte, and then the
    // text.
    EXPECT_EQ(keysPast + ", byte 2422: take \"walk\", model \"Model::Hips\": its keys run from time 0 to 92372316000, "
                         "outside the take's LocalTime of 0 to 46186158000; the take is read over its keys",
              warnings.front().message());
    // Whole files, and the binary form, which ends as it will.
    for (const char* name : {"scene_template61.fbx", "scene_template61_binary.fbx", "scene_template50_binary.fbx"}) {
        SCOPED_TRACE(name);
        io.checkImportFile((folder / name).string(), false);
        // The list must be empty although the checks before these left warnings in it, which also
        // shows that a check without findings clears them.
        EXPECT_TRUE(io.getImportWarnings().empty());
    }

    const std::string notFinite = (folder / "property_not_finite61.fbx").string();
    // Unlike the damage above, this stops the check with an exception under the same prefix as
    // other load errors.
    const std::string message =
        testsupport::messageOf<FBXIOException>([&] { io.checkImportFile(notFinite, false); });
    EXPECT_EQ(0u, message.rfind(FBXIO::kLoadErrorPrefix, 0)) << message;
    EXPECT_NE(std::string::npos, message.find(notFinite)) << message;
    EXPECT_NE(std::string::npos, message.find("\"Lcl Translation\" holds a value that is no finite number")) << message;
}

TEST_F(FBXIOTest, ExportErrorsWriteNothing)
{
    FBXIO io;
    FbxFigure source(io, true);
    source.record();

    const std::filesystem::path protectedFile = dir / "protected.fbx";
    // With a password set, the export is refused before a file appears.
    io.setPassword("secret");
    EXPECT_EQ(FBXIO::kProtectedError,
              testsupport::messageOf<FBXIOException>([&] { exportFigure(io, source, protectedFile); }));
    EXPECT_FALSE(std::filesystem::exists(protectedFile));
    // The password is gone: the next export writes.
    exportFigure(io, source, protectedFile);
    EXPECT_TRUE(std::filesystem::exists(protectedFile));

    // The folder is never created, so saving fails. An empty scene saved to the same path gives
    // the text to expect, which the export must pass on unchanged.
    const std::filesystem::path nowhere = dir / "missing-folder" / "out.fbx";
    fbx::FbxScene empty;
    fbx::FbxError expected;
    ASSERT_FALSE(empty.save(nowhere, fbx::FbxSaveOptions{}, expected));
    const std::string message =
        testsupport::messageOf<FBXIOException>([&] { exportFigure(io, source, nowhere); });
    EXPECT_EQ(expected.message, message);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

TEST_F(FBXIOTest, NamesMapOntoTheReferenceCharacter)
{
    FBXIO io;
    CharacterData reference;
    reference.getRoot()->setName("Hips");
    auto arm = std::make_unique<QXData::NullRelationshipData>();
    arm->setName("LeftArm");
    StoredJoint* added = arm.get();
    reference.addRelationship(std::move(arm));
    reference.getRoot()->addChildJoint(added);

    // Without a reference character a name is returned as it is, even with an ending that would
    // otherwise be removed.
    EXPECT_EQ("hips_ncl", io.resolveName("hips_ncl"));
    io.setReferenceCharacter(&reference);
    // With a reference, an ending of "_ncl" and optional digits is dropped, and the rest is
    // matched without regard to case and given in the reference's spelling: "LEFTARM_ncl7" becomes
    // "LeftArm". "Spine_ncl2" loses its ending although the reference has no such joint.
    const std::pair<const char*, const char*> cases[] = {
        {"Hips", "Hips"},         {"hIPS", "Hips"},      {"LeftArm", "LeftArm"}, {"leftarm_ncl", "LeftArm"},
        {"LEFTARM_ncl7", "LeftArm"}, {"Spine_ncl2", "Spine"}, {"Spine", "Spine"},    {"", ""},
    };
    for (const auto& [name, mapped] : cases)
        EXPECT_EQ(mapped, io.resolveName(name)) << name;
}

TEST_F(FBXIOTest, TemplatesReceiveTheKeysAndKeepTheRest)
{
    // A template with another node and its own take, with or without the
    // root's node (which then holds an old take of the export's name).
    for (bool withRoot : {false, true}) {
        SCOPED_TRACE(withRoot ? "with root" : "without root");
        fbx::FbxScene scene;
        scene.setTimeMode(fbx::FbxTimeMode::Frames60);
        fbx::FbxNode* other = scene.createNode("Prop");
        scene.root().addChild(other);
        // The take on this node must come through the merge unchanged, which is checked against
        // this scene while it is still alive.
        fbx::FbxCurve& propCurve = other->addTake("PropTake").curve(fbx::FbxChannel::Rotation, fbx::FbxAxis::Y);
        propCurve.setKey(propCurve.addKey(fbx::FbxTime::fromSeconds(1.0)), fbx::FbxCurveKey{fbx::FbxTime::fromSeconds(1.0), 45.0});
        if (withRoot) {
            fbx::FbxNode* root = scene.createNode("Root");
            scene.root().addChild(root);
            fbx::FbxCurve& old = root->addTake(FBXIO::kTakeName).curve(fbx::FbxChannel::Rotation, fbx::FbxAxis::X);
            // A single key at 5 s, far outside the 3 frames exported. If the export added to the
            // old take in place of replacing it, the key count below would be 4.
            old.setKey(old.addKey(fbx::FbxTime::fromSeconds(5.0)), fbx::FbxCurveKey{fbx::FbxTime::fromSeconds(5.0), 9.0});
        }
        const std::filesystem::path templateFile = dir / "template.fbx";
        fbx::FbxError error;
        ASSERT_TRUE(scene.save(templateFile, fbx::FbxSaveOptions{}, error)) << error.message;

        FBXIO io;
        FbxFigure source(io, true);
        source.record();
        io.getExportOptions().exportMerging = true;
        io.getExportOptions().exportMergeFile = templateFile.string();
        const std::filesystem::path out = dir / "merged.fbx";
        exportFigure(io, source, out);

        std::unique_ptr<fbx::FbxScene> merged = fbx::FbxScene::load(out, "", error);
        ASSERT_NE(nullptr, merged) << error.message;
        fbx::FbxNode* prop = merged->root().findChild("Prop", fbx::FbxSearch::Children);
        ASSERT_NE(nullptr, prop);
        // A node that matches no exported joint gets no take of the export's name.
        EXPECT_EQ(nullptr, prop->take(FBXIO::kTakeName));
        ASSERT_NE(nullptr, prop->take("PropTake"));
        EXPECT_TRUE(prop->take("PropTake")->sameCurves(*other->take("PropTake")));
        // The figure has a hip and the template has none: merging writes keys to nodes that are
        // there and adds no new ones.
        EXPECT_EQ(nullptr, merged->root().findChild("Hip", fbx::FbxSearch::Subtree));
        if (!withRoot) {
            // No node to key: the file is the template as it was.
            EXPECT_EQ(fbxTestRead(templateFile), fbxTestRead(out));
            continue;
        }
        fbx::FbxNode* root = merged->root().findChild("Root", fbx::FbxSearch::Children);
        ASSERT_NE(nullptr, root);
        ASSERT_NE(nullptr, root->take(FBXIO::kTakeName));
        const fbx::FbxCurve& keys = root->take(FBXIO::kTakeName)->curve(fbx::FbxChannel::Rotation, fbx::FbxAxis::X);
        // Three keys mean that the old one is gone.
        ASSERT_EQ(static_cast<std::size_t>(kFbxTestFrames), keys.keyCount());
        EXPECT_EQ(fbx::FbxTime(), keys.key(0)->time);
        // The third key is at 2/60 s, about 0.033 s, since keys start at time 0 and follow the
        // export rate.
        EXPECT_NEAR(2.0 / kFbxTestRate, keys.key(2)->time.seconds(), 1e-9);
    }
}

TEST_F(FBXIOTest, CopiesThroughTheFactoryKeepOptionsAndStartFresh)
{
    fileiotest::registerProgramFormats();
    FBXIO source;
    // Changed from the version a new io has, so the check below can tell whether the copy takes it
    // over.
    source.setFileVersion(FBXIO::kFileVersion50);
    source.getImportOptions().rootNodeName = "Hips";
    FBXIO copy(source);
    // The file version starts fresh at 6.0 although the source was set to 5.0, while the import
    // option set on the source is carried over.
    EXPECT_EQ(FBXIO::kFileVersion60, copy.getFileVersion());
    EXPECT_EQ("Hips", copy.getImportOptions().rootNodeName);
    EXPECT_EQ(IOOptions::kDistanceCentimetres, copy.getExportOptions().distanceUnit);
    EXPECT_FLOAT_EQ(60.0f, copy.getExportOptions().frameRate);
    EXPECT_TRUE(copy.getExportOptions().exportUnboundedAngles);
    EXPECT_EQ(FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent, copy.getContentKind());
    EXPECT_TRUE(copy.usesFBXTemplate());
    EXPECT_FALSE(copy.getDialogOffers().exportUnits);
    EXPECT_TRUE(copy.getDialogOffers().selectTake);
}

} // namespace

namespace {

// A loaded World whose environment holds one joint with a body part of a
// box and a ball, and whose scene holds two characters.
class FBXIOSceneTest : public FBXIOTest {
protected:
    // The order matters: the World is loaded before its environment is fetched, the environment is
    // listed before things are added to it, and the body part exists before the joint refers to it
    // by name.
    FBXIOSceneTest()
    {
        world = std::make_unique<World>();
        world->loadFromString("<Element/>");
        QXData::BackGroundData& environment = world->getScene().getBackground();
        // The World lists the environment first, as a loaded scene does.
        world->addCharacter(&environment);
        auto ground = std::make_unique<QXData::NullRelationshipData>();
        ground->setName("Ground");
        ground->setCharacter(&environment);
        StoredJoint* groundJoint = ground.get();
        environment.addRelationship(std::move(ground));
        environment.getRoot()->addChildJoint(groundJoint);
        auto body = std::make_unique<QXData::MetaBodyData>();
        body->setName("Slab");
        // The reference stays good after the move below, because only the ownership of the object
        // changes and not its address.
        QXData::MetaBodyData& slab = *body;
        environment.addMetaBody("Slab", std::move(body));
        for (Geometry::Kind kind : {Geometry::Cuboid, Geometry::Sphere}) {
            auto model = std::make_unique<QXData::CollisionModelData>();
            model->setName(kind == Geometry::Cuboid ? "Box" : "Ball");
            model->setGeometry(Geometry(kind));
            // Held by reference so that the name can be read after the body part has taken the
            // model in, since that is when the name is changed. Exported shapes are looked up as
            // "Slab:" followed by the final name.
            QXData::CollisionModelData& added = *model;
            slab.addCollisionModel(std::move(model));
            // The body part numbers its models' names.
            (kind == Geometry::Cuboid ? boxName : ballName) = "Slab:" + added.getName();
        }
        // The joint refers to the body part by name. This link is what puts the slab below the
        // ground joint in the exported tree.
        dynamic_cast<RelationshipData&>(*groundJoint).setMetaBodyName1("Slab");
        // Inserted in the reverse of alphabetical order, so that a test can show the export does
        // not simply follow insertion.
        for (const char* name : {"beta", "alpha"}) {
            auto character = std::make_unique<CharacterData>();
            character->setName(name);
            // Both roots get the same name on purpose: only the character's name added on export
            // keeps the two nodes apart.
            character->getRoot()->setName("Hips");
            world->getScene().insertCharacter(name, std::move(character));
        }
    }
    ~FBXIOSceneTest() override { world.reset(); }

    // Exports a freshly recorded figure with the options already set on the io, then loads the
    // file. The result is independent of the figure, which ends with this function.
    std::unique_ptr<fbx::FbxScene> exportScene(FBXIO& io)
    {
        FbxFigure source(io, true);
        source.record();
        const std::filesystem::path file = dir / "scene.fbx";
        exportFigure(io, source, file);
        fbx::FbxError error;
        std::unique_ptr<fbx::FbxScene> written = fbx::FbxScene::load(file, "", error);
        // EXPECT is used because ASSERT cannot leave a function that returns a value. The callers
        // therefore check for null before they use the scene.
        EXPECT_NE(nullptr, written) << error.message;
        return written;
    }

    std::unique_ptr<World> world;
    std::string boxName;
    std::string ballName;
};

TEST_F(FBXIOSceneTest, TheEnvironmentIsWrittenHiddenWithItsShapes)
{
    FBXIO io;
    io.getExportOptions().exportEnvironment = true;
    std::unique_ptr<fbx::FbxScene> written = exportScene(io);
    ASSERT_NE(nullptr, written);
    fbx::FbxNode* root = written->root().findChild(FBXIO::kEnvironmentRootName, fbx::FbxSearch::Children);
    ASSERT_NE(nullptr, root);
    // The environment's root and the ground joint are both hidden, and the root has no attribute,
    // so it is a plain group node and not a bone.
    EXPECT_FALSE(root->visibility());
    EXPECT_EQ(nullptr, root->attribute());
    fbx::FbxNode* ground = root->findChild("Ground", fbx::FbxSearch::Children);
    ASSERT_NE(nullptr, ground);
    EXPECT_FALSE(ground->visibility());
    fbx::FbxNode* slab = ground->findChild("Slab", fbx::FbxSearch::Children);
    ASSERT_NE(nullptr, slab);
    fbx::FbxNode* box = slab->findChild(boxName, fbx::FbxSearch::Children);
    fbx::FbxNode* ball = slab->findChild(ballName, fbx::FbxSearch::Children);
    ASSERT_NE(nullptr, box);
    ASSERT_NE(nullptr, ball);
    auto* mesh = dynamic_cast<fbx::FbxMesh*>(box->attribute());
    ASSERT_NE(nullptr, mesh);
    // Each of the box's 6 faces has 4 points of its own, which makes 24 and not the 8 corners a
    // shared set would have.
    EXPECT_EQ(24u, mesh->controlPoints().size());
    EXPECT_EQ(6u, mesh->polygonCount());
    // Face 5 uses points 20 to 23, as each face takes the next four in order: 5 * 4 = 20.
    EXPECT_EQ((fbx::FbxMesh::Quad{20, 21, 22, 23}), *mesh->polygon(5));
    auto* surface = dynamic_cast<fbx::FbxNurbsSurface*>(ball->attribute());
    ASSERT_NE(nullptr, surface);
    // The ball is written as a surface whose control point counts are FBXIO's own constants, one
    // for each direction.
    EXPECT_EQ(FBXIO::kShapeSegments, surface->u.controlPointCount);
    EXPECT_EQ(FBXIO::kShapeRings, surface->v.controlPointCount);
    // A file of ours holds finite numbers only: the reader refuses others.
    const auto finite = [](const fbx::FbxVector4& point) {
        return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z) && std::isfinite(point.w);
    };
    EXPECT_TRUE(std::all_of(surface->controlPoints.begin(), surface->controlPoints.end(), finite));
    EXPECT_TRUE(std::all_of(mesh->controlPoints().begin(), mesh->controlPoints().end(), finite));
    // The environment's keys go to its own root node; its name is its own again.
    EXPECT_NE(nullptr, root->take(FBXIO::kTakeName));
    EXPECT_NE(FBXIO::kEnvironmentRootName, world->getScene().getBackground().getRoot()->getName());
}

TEST_F(FBXIOSceneTest, AllCharactersCarryTheirNamesWithTheEnvironment)
{
    FBXIO io;
    io.getExportOptions().exportAllCharacters = true;
    // Left off on purpose: the environment is still expected below, since it comes along with all
    // characters.
    io.getExportOptions().exportEnvironment = false;
    std::unique_ptr<fbx::FbxScene> written = exportScene(io);
    ASSERT_NE(nullptr, written);
    const fbx::FbxNode& top = written->root();
    // Two characters and the environment. The figure handed to the export is not among them, so
    // this option takes the World's characters in place of the one in the request.
    ASSERT_EQ(3u, top.childCount());
    // A root's own name is followed by the character's, "Hips" and "alpha", and the nodes come in
    // the order of the character names.
    EXPECT_EQ("Hipsalpha", top.child(0)->name());
    EXPECT_EQ("Hipsbeta", top.child(1)->name());
    EXPECT_EQ(FBXIO::kEnvironmentRootName, top.child(2)->name());
    // Only the first two nodes are characters. These were never recorded, and they still get one
    // key for each of the 3 exported frames.
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(nullptr, top.child(i)->take(FBXIO::kTakeName));
        EXPECT_EQ(static_cast<std::size_t>(kFbxTestFrames),
                  top.child(i)->take(FBXIO::kTakeName)->curve(fbx::FbxChannel::Translation, fbx::FbxAxis::Y).keyCount());
    }
    EXPECT_NE(nullptr, top.child(2)->findChild("Ground", fbx::FbxSearch::Children));
}

} // namespace
