/*
 * Writes a small walking figure to dotXSI files with XSIIO, reads them back and compares both the
 * file and the new character with the motion put in. XsiFigure supplies that motion as a formula
 * of joint and frame, so a test can work out an expected value without keeping a copy. Files are
 * also inspected through the xsi layer, which separates a writing error from a reading one, and
 * some are put together as text to hold what the exporter does not write. An import goes in a
 * fixed order: the character is built, bound to its buffer and then given its motion.
 */
#include "fileio/formats/XSIIO.h"

#include "base/core/errors/IOException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/math/Matrix3.h"
#include "fileio/IOVocabulary.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "platform/xsi/IKJoint.h"
#include "platform/xsi/IKRoot.h"
#include "platform/xsi/Scene.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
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
#include <functional>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::RelationshipData;
using QXData::StoredJoint;
namespace xsi = platform::xsi;

namespace {

// For the full round trip, which by default goes through inches and degrees and back. Tests that
// read a written curve directly use tighter tolerances.
constexpr float kXsiTestTolerance = 2e-3f;
constexpr float kXsiInch = 0.0254f;
// Buffer frames 1 to 4 hold the motion written.
constexpr int kXsiTestFrames = 4;

// One joint of the test figure: its name, its parent's (empty: the root
// joint), its IK role and the chain root it names.
struct XsiLimb {
    const char* name;
    const char* parent;
    int ikType;
    const char* ikRoot;
};

// Root > Hips > (Arm > Elbow > Wrist > Hand as an IK chain, Spine > Head).
const XsiLimb kXsiLimbs[] = {
    {"Hips", "", XSIIO::kNoIK, ""},          {"Arm", "Hips", XSIIO::kIKRoot, ""},
    {"Elbow", "Arm", XSIIO::kIKJoint, "Arm"}, {"Wrist", "Elbow", XSIIO::kIKJoint, "Arm"},
    {"Hand", "Wrist", XSIIO::kIKEffector, "Arm"}, {"Spine", "Hips", XSIIO::kNoIK, ""},
    {"Head", "Spine", XSIIO::kNoIK, ""},
};
// Tied to the order of kXsiLimbs, where Hand is entry 4: moving a row of the table means changing
// this number too.
constexpr int kXsiHandIndex = 5; // in joint(): 0 is the root joint

// The full name that goes into the file. The import cuts it at the last dot, so "walker.Hips"
// comes back as the joint "Hips" with the full name kept beside it.
std::string xsiFull(const std::string& name)
{
    return "walker." + name;
}

// A character bound to a buffer of its own, or an empty one for imports.
class XsiFigure : public BufferedTestCharacter {
public:
    // Makes the figure's character the import target of io even when a skeleton is built, so a
    // test can import into either kind. The request holds a plain pointer, so io must not import
    // through it once the figure is gone.
    XsiFigure(XSIIO& io, bool withSkeleton)
    {
        io.setImportRequest(io.getImportRequest().withTarget(&character));
        if (withSkeleton) {
            character.getRoot()->setName("Root");
            character.getRoot()->setIOName(xsiFull("Root"));
            // A parent is looked up by name among the joints already added, so a row of the table
            // has to come after its parent's row.
            for (const XsiLimb& limb : kXsiLimbs) {
                std::unique_ptr<RelationshipData> joint;
                // The two end joints, Hand and Head, become null joints. The others are made by
                // the importer itself, as its ordinary bones.
                if (limb.ikType == XSIIO::kIKEffector || std::string(limb.name) == "Head")
                    joint = std::make_unique<QXData::NullRelationshipData>();
                else
                    joint = io.makeSkeletalJoint(QXFileIO::kOrdinaryBone);
                joint->setName(limb.name);
                joint->setIOName(xsiFull(limb.name));
                joint->setJointIKType(limb.ikType);
                joint->setJointIKRootName(limb.ikRoot);
                // The plain pointer is taken before the joint is moved into the character, as the
                // unique_ptr is empty afterwards and the parent still has to be linked.
                RelationshipData* added = joint.get();
                StoredJoint* parent =
                    *limb.parent ? &character.getRelationship(limb.parent) : character.getRoot();
                character.addRelationship(std::move(joint));
                parent->addChildJoint(added);
            }
            // Binding comes after the last joint is added, so that the whole skeleton is known to
            // the buffer.
            bind();
        }
        buffer.getRecordIterator().setFrameRate(30.0f);
    }
    // Each joint turns and moves a little every frame; the effector keeps
    // its offset and no turn of its own.
    static QX::Matrix4 motion(int jointIndex, int frame)
    {
        QX::Matrix4 tm;
        // The effector ignores the frame: it has the same offset throughout and an identity
        // rotation.
        if (jointIndex == kXsiHandIndex) {
            tm(3, 0) = 0.12f;
            tm(3, 1) = 0.03f;
            tm(3, 2) = -0.02f;
            return tm;
        }
        // For joint 1 at frame 2 this gives the angles (0.25, -0.12, 0.03) in radians and, below,
        // the translation (0.12, 0.22, -0.05). Both the joint and the frame enter the values, so a
        // mix-up of joints or a shift by one frame shows.
        tm.setRotationEulers(0, QX::Vector3(0.1f * frame + 0.05f * jointIndex, -0.07f * frame + 0.02f, 0.03f * jointIndex));
        tm(3, 0) = 0.1f + 0.02f * jointIndex;
        tm(3, 1) = 0.2f + 0.01f * frame;
        tm(3, 2) = -0.05f * jointIndex;
        return tm;
    }
    // Index 0 is the root joint, and index i is row i - 1 of kXsiLimbs. motion() counts the same
    // way, which lets the tests compare the two by index.
    StoredJoint& joint(int index)
    {
        return index == 0 ? *character.getRoot() : character.getRelationship(kXsiLimbs[index - 1].name);
    }
    static int jointCount() { return static_cast<int>(std::size(kXsiLimbs)) + 1; }
    // Frames 0 (the live pose the models are written from) to frames.
    void record(int frames = kXsiTestFrames)
    {
        // Frame 0 counts as well, so recording up to frame 4 takes five frames in the buffer.
        while (cursor().getNumFrames() < frames + 1)
            cursor().recordNextFrame();
        for (int frame = 0; frame <= frames; ++frame) {
            // An iterator of its own goes through the frames, so goToFrame is not called on the
            // figure's cursor.
            FrameBufferIterator look(cursor());
            look.goToFrame(frame);
            for (int j = 0; j < jointCount(); ++j)
                joint(j).getTMForBufferRef(&look) = motion(j, frame);
        }
    }
};

// Takes the matrix by value, so clearing the translation does not touch the caller's.
QX::Matrix4 xsiRotationOnly(QX::Matrix4 m)
{
    m(3, 0) = m(3, 1) = m(3, 2) = 0.0f;
    return m;
}

QX::Vector3 xsiTranslation(const QX::Matrix4& m)
{
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

// A dotXSI text file: the scene settings, then the models.
std::string xsiText(const std::string& templates)
{
    return "xsi 0350txt 0032\n\n" + templates;
}

// std::to_string writes six decimals, so a rate of 24 stands in the file as 24.000000. The start
// and end are doubles because a range may end between two frames.
std::string xsiSceneInfo(double start, double end, double rate)
{
    return "SI_Scene take {\n\"FRAMES\",\n" + std::to_string(start) + ",\n" + std::to_string(end) + ",\n" +
           std::to_string(rate) + ",\n}\n\n";
}

// A model with an identity transform, a null primitive and what is given.
std::string xsiNullModel(const std::string& name, const std::string& inside = {})
{
    // An empty name leaves the model without any label, which is how the tests make an unnamed
    // model. The text given as inside goes before the closing brace, so curves and child models
    // belong to this model.
    const std::string named = name.empty() ? std::string() : " MDL-" + name;
    return "SI_Model" + named + " {\nSI_Transform SRT-" + name +
           " {\n1.0,1.0,1.0,\n0.0,0.0,0.0,\n0.0,0.0,0.0,\n}\nSI_Null " + name + " {\n}\n" + inside + "}\n";
}

class XSIIOTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jointtest::registerOnce(); }

    // The default range 0 to 3 covers buffer frames 1 to 4: export frame n is taken from buffer
    // frame n + 1. The range is set before the request is made and the file written.
    void exportFigure(XSIIO& io, XsiFigure& figure, const std::filesystem::path& file, int start = 0,
                      int end = kXsiTestFrames - 1)
    {
        io.getExportOptions().startFrame = start;
        io.getExportOptions().endFrame = end;
        io.setExportRequest(io.makeExportRequest(&figure.character, &figure.cursor()));
        io.exportFile(file.string());
    }

    // The whole import in its required order. The ASSERT leaves just this helper, not the test
    // that called it, so a failed scan shows up there as further failures.
    void importFigure(XSIIO& io, XsiFigure& figure, const std::filesystem::path& file, const std::string& root)
    {
        ASSERT_EQ(QXFileIO::kScanDone, io.scanFile(file.string()));
        io.getImportOptions().rootNodeName = root;
        // No cursor is given yet: the joints that would be recorded do not exist before the
        // character is imported.
        io.setImportRequest({.target = &figure.character, .cursor = nullptr});
        io.importCharacter(file.string(), io.getImportRequest());
        // The joints just made must be bound before the motion import, which writes its frames
        // into this buffer.
        figure.bind();
        io.setImportRequest(io.getImportRequest().withCursor(&figure.cursor()));
        io.importMotion(file.string(), io.getImportRequest());
    }

    // Opens, reads and closes the file; the scene read stays usable after the close. A failure
    // prints the layer's own error text.
    static void load(xsi::Scene& scene, const std::filesystem::path& file)
    {
        ASSERT_EQ(xsi::Status::Ok, scene.open(file)) << scene.lastError().text();
        ASSERT_EQ(xsi::Status::Ok, scene.read()) << scene.lastError().text();
        ASSERT_EQ(xsi::Status::Ok, scene.close());
    }

    // The value of a model's curve at a key index.
    static float keyValue(const xsi::Model& model, xsi::CurveType type, std::size_t index)
    {
        for (const xsi::FCurve& curve : model.transform().curves())
            if (curve.type() == type)
                return curve.linearKeys().at(index).value;
        // Reports the failure without stopping, then returns 0 so that the caller's comparison can
        // still run.
        ADD_FAILURE() << "no curve of type " << static_cast<int>(type) << " on " << model.name();
        return 0.0f;
    }

    // Files go into a folder that belongs to one test, since the fixture is made anew for each of
    // them.
    TempDir dir;
};

TEST_F(XSIIOTest, ACharacterWithAnIKChainComesBackWithItsMotion)
{
    for (bool yUp : {true, false}) {
        SCOPED_TRACE(yUp ? "Y up" : "Z up");
        const std::filesystem::path file = dir / "walker.xsi";
        XSIIO io;
        XsiFigure source(io, true);
        source.record();
        io.getExportOptions().isYUp = yUp;
        exportFigure(io, source, file);

        // The chain is written through the layer's IK chain, lengths from
        // the members' local offsets in metres.
        xsi::Scene written;
        load(written, file);
        const xsi::Model arm = written.findModel(xsiFull("Arm"));
        // A model found by name is a handle that tests false when there is none, so it is checked
        // before use.
        ASSERT_TRUE(arm);
        ASSERT_TRUE(arm.ikRoot());
        const std::vector<xsi::Model> chain = arm.ikRoot().joints();
        // The list of chain joints holds the members between the root and the effector: Arm and
        // Hand are reached separately.
        ASSERT_EQ(2u, chain.size());
        EXPECT_EQ(xsiFull("Elbow"), chain[0].name());
        EXPECT_EQ(xsiFull("Wrist"), chain[1].name());
        EXPECT_EQ(xsiFull("Hand"), arm.ikRoot().effector().name());
        EXPECT_EQ(XSIIO::kExportSolverType, chain[0].ikJoint().solverType());
        // The length of Elbow is the distance to the next member, so it comes from the offset of
        // Wrist, joint 4: (0.18, 0.2, -0.2) has a length of about 0.335. The length of Wrist comes
        // from the offset of Hand, about 0.125.
        EXPECT_NEAR(xsiTranslation(XsiFigure::motion(4, 0)).calcNorm(), chain[0].ikJoint().length(), 1e-5f);
        EXPECT_NEAR(xsiTranslation(XsiFigure::motion(5, 0)).calcNorm(), chain[1].ikJoint().length(), 1e-5f);

        // A second object reads the file, so nothing the exporter still holds can help the import.
        XSIIO reader;
        XsiFigure imported(reader, false);
        ASSERT_EQ(QXFileIO::kScanDone, reader.scanFile(file.string()));
        // Set after the scan, because the scan writes the up axis and the angle unit it finds in
        // the scene into these same options.
        reader.getImportOptions().isYUp = yUp;
        // Nodes of the tree carry the full names, so the start is given by the full name as well.
        reader.getImportOptions().rootNodeName = xsiFull("Root");
        reader.setImportRequest({.target = &imported.character, .cursor = nullptr});
        reader.importCharacter(file.string(), reader.getImportRequest());

        // The same tree, named by the short names, with the full names kept.
        StoredJoint* root = imported.character.getRoot();
        EXPECT_EQ("Root", root->getName());
        EXPECT_EQ(xsiFull("Root"), root->getIONameOrName());
        // Every joint read is recorded per frame once bound, as the motion
        // that follows moves each of them.
        EXPECT_TRUE(root->keepsBufferedTM());
        for (const XsiLimb& limb : kXsiLimbs) {
            SCOPED_TRACE(limb.name);
            auto* joint = dynamic_cast<RelationshipData*>(imported.character.findRelationship(limb.name));
            ASSERT_NE(nullptr, joint);
            EXPECT_EQ(xsiFull(limb.name), joint->getIONameOrName());
            ASSERT_NE(nullptr, joint->getParentJoint());
            // A row without a parent hangs below the root joint, whose short name is "Root".
            EXPECT_EQ(*limb.parent ? limb.parent : "Root", joint->getParentJoint()->getName());
            EXPECT_EQ(limb.ikType, joint->getJointIKType());
            EXPECT_EQ(limb.ikRoot, joint->getJointIKRootName());
            EXPECT_TRUE(joint->keepsBufferedTM());
        }
        // The classes survive the trip too: the effector comes back as a null joint and a chain
        // member as a skeletal one.
        EXPECT_NE(nullptr, dynamic_cast<QXData::NullRelationshipData*>(imported.character.findRelationship("Hand")));
        EXPECT_NE(nullptr, dynamic_cast<QXData::SkeletalJointData*>(imported.character.findRelationship("Elbow")));
        // Body parts from every joint with child joints towards its first one.
        EXPECT_EQ(6u, imported.character.getMetaBodies().size());

        // The pose the models were written from; the effector relative to
        // its parent joint, without a turn of its own.
        for (int j = yUp ? 0 : 1; j < XsiFigure::jointCount(); ++j) {
            SCOPED_TRACE("pose of joint " + std::to_string(j));
            EXPECT_TRUE(testsupport::nearMatrix(imported.joint(j).getTMForBuffer(nullptr), XsiFigure::motion(j, 0),
                                                kXsiTestTolerance));
        }

        // Everything above was compared in the live pose. From here on the joints need a buffer,
        // since the motion is written to its frames.
        imported.bind();
        reader.setImportRequest(reader.getImportRequest().withCursor(&imported.cursor()));
        reader.importMotion(file.string(), reader.getImportRequest());
        // Keys at frames 0 to 3 are read, the range's end included, into
        // buffer frames 1 to 4: the frames written, all of them.
        EXPECT_EQ(kXsiTestFrames + 1, imported.cursor().getNumFrames());
        EXPECT_FLOAT_EQ(XSIIO::kDefaultExportFrameRate, imported.cursor().getFrameRate());
        for (int frame = 1; frame <= kXsiTestFrames; ++frame) {
            for (int j = 0; j < XsiFigure::jointCount(); ++j) {
                SCOPED_TRACE("frame " + std::to_string(frame) + " joint " + std::to_string(j));
                const QX::Matrix4 expected = XsiFigure::motion(j, frame);
                const QX::Matrix4 actual = imported.at(imported.joint(j), frame);
                // Rotation and translation are compared separately, so a failure tells which of
                // the two went wrong.
                EXPECT_TRUE(testsupport::nearMatrix(xsiRotationOnly(actual), xsiRotationOnly(expected), kXsiTestTolerance));
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_NEAR(expected(3, axis), actual(3, axis), kXsiTestTolerance);
            }
        }
    }
}

// A file imported from its scene root, the import's default start, gives
// a character whose root joint bears the scene root's name. Written again,
// that joint is the new file's scene root, not a second model of the name
// under it, and the file reads back with each joint once.
TEST_F(XSIIOTest, ACharacterReadFromTheSceneRootIsWrittenOntoItAndReadsBack)
{
    const std::filesystem::path first = dir.path() / "first.xsi";
    const std::filesystem::path again = dir.path() / "again.xsi";
    {
        // The block ends the exporter and its figure before the file is read, so the next steps
        // have just the file to go by.
        XSIIO io;
        XsiFigure source(io, true);
        source.record();
        exportFigure(io, source, first);
    }
    XSIIO reader;
    XsiFigure imported(reader, false);
    ASSERT_EQ(QXFileIO::kScanDone, reader.scanFile(first.string()));
    // The name is taken from the scan rather than written out here, and then serves as the start
    // of the import.
    const std::string sceneRoot = reader.getNodeTree().getName();
    importFigure(reader, imported, first, sceneRoot);
    ASSERT_EQ(sceneRoot, imported.character.getRoot()->getName());
    // The character just read is written again by the object that read it, with the scene root's
    // name on its root joint.
    exportFigure(reader, imported, again);

    xsi::Scene written;
    load(written, again);
    EXPECT_EQ(sceneRoot, written.root().name());
    std::vector<xsi::Model> below = written.root().children();
    // A second model bearing the scene root's name would stand here in place of the walker's root,
    // or beside it.
    ASSERT_EQ(1u, below.size());
    EXPECT_EQ(xsiFull("Root"), below.front().name());

    XSIIO back;
    XsiFigure reread(back, false);
    importFigure(back, reread, again, sceneRoot);
    EXPECT_EQ(sceneRoot, reread.character.getRoot()->getName());
    // Equal counts of joints and bodies show that the second trip neither doubled nor lost one.
    EXPECT_EQ(imported.character.getRelationships().size(), reread.character.getRelationships().size());
    EXPECT_EQ(imported.character.getMetaBodies().size(), reread.character.getMetaBodies().size());
}

TEST_F(XSIIOTest, ZUpExportsTurnTheRootKeysAQuarterTurnAboutX)
{
    const std::filesystem::path file = dir / "zup.xsi";
    XSIIO io;
    XsiFigure source(io, true);
    source.record();
    io.getExportOptions().isYUp = false;
    // Metres and radians are the units of the figure itself, so the keys can be compared with its
    // motion without a factor.
    io.getExportOptions().distanceUnit = IOOptions::kDistanceMetres;
    io.getExportOptions().angleUnit = IOOptions::kAngleRadians;
    io.getExportOptions().exportUnboundedAngles = false;
    exportFigure(io, source, file);
    xsi::Scene written;
    load(written, file);
    QX::Matrix4 turn;
    turn.setRotationAboutX(QXFileIO::kUpAxisTurn);
    // The turn goes on the root joint alone. Hips, one level down, is carried along by its parent,
    // so its own keys stay as they were.
    const std::pair<const char*, bool> cases[] = {{"Root", true}, {"Hips", false}};
    for (const auto& [name, turned] : cases) {
        // The expected matrix is that of buffer frame 2, of joint 0 for the root and of joint 1
        // for Hips.
        QX::Matrix4 expected = XsiFigure::motion(turned ? 0 : 1, 2);
        if (turned)
            expected.preRotate(turn);
        // The angles are taken after the turn and in the exporter's own order, since the turn
        // cannot simply be added to one of them.
        const QX::Vector3 angles = expected.getRotation().toEulers(XSIIO::kEulerOrder);
        const xsi::Model model = written.findModel(xsiFull(name));
        ASSERT_TRUE(model) << name;
        // Buffer frame 2 is key 1.
        EXPECT_NEAR(angles[0], keyValue(model, xsi::CurveType::RotationX, 1), 1e-5f) << name;
        EXPECT_NEAR(angles[2], keyValue(model, xsi::CurveType::RotationZ, 1), 1e-5f) << name;
        // A turn about X moves Y and Z and leaves X alone, so these two positions show whether it
        // was applied.
        EXPECT_NEAR(expected(3, 1), keyValue(model, xsi::CurveType::PositionY, 1), 1e-5f) << name;
        EXPECT_NEAR(expected(3, 2), keyValue(model, xsi::CurveType::PositionZ, 1), 1e-5f) << name;
    }
}

TEST_F(XSIIOTest, HeaderRangeAndKeysFollowTheExportRange)
{
    const std::filesystem::path file = dir / "range.xsi";
    XSIIO io;
    XsiFigure source(io, true);
    // Buffer frames 0 to 60 are filled, enough for the export range 0 to 59 with its shift by one
    // frame.
    source.record(60);
    io.getExportOptions().frameRate = 30.0f;
    exportFigure(io, source, file, 0, 59);
    xsi::Scene written;
    load(written, file);
    EXPECT_EQ(IOVocabulary::kXSIOriginator, written.fileInfo().originator());
    EXPECT_EQ(xsi::Timing::Frames, written.sceneInfo().timing());
    EXPECT_DOUBLE_EQ(0.0, written.sceneInfo().start());
    // The end is the number of the last frame, not the count: 60 keys give a range of 0 to 59.
    EXPECT_DOUBLE_EQ(59.0, written.sceneInfo().end());
    EXPECT_DOUBLE_EQ(30.0, written.sceneInfo().frameRate());
    const xsi::Model hips = written.findModel(xsiFull("Hips"));
    ASSERT_TRUE(hips);
    // Three curves for the translation and three for the rotation.
    EXPECT_EQ(6, hips.transform().curveCount());
    for (const xsi::FCurve& curve : hips.transform().curves()) {
        const xsi::LinearKeyList keys = curve.linearKeys();
        // Stops before the loop if the count is wrong. The keys must then be numbered from 0
        // without a gap.
        ASSERT_EQ(60u, keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            EXPECT_FLOAT_EQ(static_cast<float>(i), keys.at(i).frame);
    }
    // The effector's offset lies in its transform: it has rotation curves only.
    EXPECT_EQ(3, written.findModel(xsiFull("Hand")).transform().curveCount());
    // Key 1 is buffer frame 2, where Hips stands at 0.2 + 0.02 = 0.22 m. By default the file is
    // written in inches, so the key holds about 8.66.
    EXPECT_NEAR(0.22f / kXsiInch, keyValue(hips, xsi::CurveType::PositionY, 1), 1e-3f);
}

TEST_F(XSIIOTest, ARangeOfOneFrameGivesNoCurves)
{
    const std::filesystem::path file = dir / "one.xsi";
    XSIIO io;
    XsiFigure source(io, true);
    source.record();
    // Start and end are the same frame, so there is no motion to describe and the models keep just
    // their transforms.
    exportFigure(io, source, file, 2, 2);
    xsi::Scene written;
    load(written, file);
    // One of each kind: the root joint, an ordinary joint, a chain root and an effector.
    for (const char* name : {"Root", "Hips", "Arm", "Hand"}) {
        const xsi::Model model = written.findModel(xsiFull(name));
        ASSERT_TRUE(model) << name;
        EXPECT_EQ(0, model.transform().curveCount()) << name;
    }
}

// Pairs the unit asked for with the unit the file must name and the factor from radians to the
// numbers written.
struct XsiAngleCase {
    int unit;
    xsi::AngleType written;
    float factor;
};

TEST_F(XSIIOTest, RevolutionExportsAreWrittenAndLabelledInDegrees)
{
    // Revolutions are the special case: both the label and the values must be in degrees, so a
    // reader that trusts the label gets the right angles. The factor is 180 / pi.
    const XsiAngleCase cases[] = {
        {IOOptions::kAngleDegrees, xsi::AngleType::Degrees, 57.29577951308232f},
        {IOOptions::kAngleRadians, xsi::AngleType::Radians, 1.0f},
        {IOOptions::kAngleRevolutions, xsi::AngleType::Degrees, 57.29577951308232f},
    };
    for (const XsiAngleCase& c : cases) {
        SCOPED_TRACE(c.unit);
        const std::filesystem::path file = dir / "angles.xsi";
        XSIIO io;
        XsiFigure source(io, true);
        source.record();
        io.getExportOptions().angleUnit = c.unit;
        io.getExportOptions().exportUnboundedAngles = false;
        exportFigure(io, source, file);
        xsi::Scene written;
        load(written, file);
        EXPECT_EQ(c.written, written.angle().angleType());
        const xsi::Model hips = written.findModel(xsiFull("Hips"));
        ASSERT_TRUE(hips);
        // The angles are taken back from the matrix in the exporter's order rather than from the
        // formula in motion(), which builds its matrix in order 0. Key 0 of the curve is buffer
        // frame 1.
        const QX::Vector3 angles = XsiFigure::motion(1, 1).getRotation().toEulers(XSIIO::kEulerOrder);
        EXPECT_NEAR(angles[0] * c.factor, keyValue(hips, xsi::CurveType::RotationX, 0), 1e-4f);
        // The model's own transform holds the live pose, frame 0, and must be in the same unit as
        // the curves.
        const QX::Vector3 pose = XsiFigure::motion(1, 0).getRotation().toEulers(XSIIO::kEulerOrder);
        EXPECT_NEAR(pose[1] * c.factor, hips.transform().eulerRotation().y, 1e-4f);
    }
}

TEST_F(XSIIOTest, NamesAreCutAtTheLastDotAndUnnamedModelsGetTheDefault)
{
    // The cut is at the last dot, so "a.b.c" gives "c", and a name that ends in a dot gives an
    // empty one.
    const std::pair<const char*, const char*> cases[] = {
        {"walker.hips", "hips"}, {"a.b.c", "c"}, {"plain", "plain"}, {"", ""}, {"trailing.", ""}};
    for (const auto& [full, shortened] : cases)
        EXPECT_EQ(shortened, XSIIO::shortName(full)) << full;

    // An unnamed root shows as "XSI File"; choosing that starts at the root.
    const std::filesystem::path file = dir / "unnamed.xsi";
    // The outer model has no name and holds one named child. The range 0 to 0 is a single frame.
    TempDir::writeFile(file, xsiText(xsiSceneInfo(0, 0, 30) + xsiNullModel("", xsiNullModel("rig.pelvis"))));
    XSIIO io;
    EXPECT_EQ(QXFileIO::kScanDone, io.scanFile(file.string()));
    EXPECT_EQ(IOVocabulary::kXSIDefaultName, io.getNodeTree().getName());
    ASSERT_EQ(1u, io.getNodeTree().getChildren().size());
    // The tree shows full names. The cut to "pelvis" is made when the character is built.
    EXPECT_EQ("rig.pelvis", io.getNodeTree().getChildren().front()->getName());
    // The default name, an empty one and one that no model bears all start at the scene root. The
    // Vicon import refuses such a start instead.
    for (const char* start : {IOVocabulary::kXSIDefaultName, "", "nowhere"}) {
        SCOPED_TRACE(start);
        // A new character for each start, so the joint found below comes from this import and not
        // from an earlier one.
        CharacterData character;
        io.setImportRequest(io.getImportRequest().withTarget(&character));
        io.getImportOptions().rootNodeName = start;
        io.importCharacter(file.string(), io.getImportRequest());
        EXPECT_EQ(IOVocabulary::kXSIDefaultName, character.getRoot()->getName());
        auto* pelvis = character.findRelationship("pelvis");
        ASSERT_NE(nullptr, pelvis);
        EXPECT_EQ("rig.pelvis", pelvis->getIONameOrName());
        // The import names the root joint but leaves the character's own name as it was.
        EXPECT_EQ("character", character.getName());
    }
}

TEST_F(XSIIOTest, ScanBuildsTheTreeWithChainsNestedAndOtherModelsFolded)
{
    // A mesh model folds into its parent; its null child is listed there.
    const std::string mesh = "SI_Model MDL-skin {\nSI_Transform SRT-skin {\n1.0,1.0,1.0,\n0.0,0.0,0.0,\n0.0,0.0,0.0,\n}\n"
                             "SI_Mesh skin {\n}\n" + xsiNullModel("skin.bone") + "}\n";
    const std::filesystem::path file = dir / "tree.xsi";
    xsi::Scene scene;
    ASSERT_EQ(xsi::Status::Ok, scene.create(xsi::Scene::kNewMajorVersion, xsi::Scene::kNewMinorVersion));
    // A chain of two has two members between its root and its effector, so four models are named
    // here.
    xsi::Model leg = scene.root().addIKChain(2);
    leg.setName("leg");
    std::vector<xsi::Model> members = leg.ikRoot().joints();
    members[0].setName("leg.knee");
    members[1].setName("leg.ankle");
    leg.ikRoot().effector().setName("leg.foot");
    // A plain null below the first member, to see where it lands next to the chain that goes on
    // from there.
    members[0].addNull().setName("leg.kneecap");
    ASSERT_EQ(xsi::Status::Ok, scene.write(file));
    // The mesh model is added to the written file as text, so the chain comes from the layer and
    // the mesh from the string above.
    std::string text = TempDir::readFile(file);
    // The mesh goes inside the root model, before its closing brace.
    text.insert(text.rfind('}'), mesh);
    TempDir::writeFile(file, text);

    XSIIO io;
    ASSERT_EQ(QXFileIO::kScanDone, io.scanFile(file.string()));
    TransformNode& tree = io.getNodeTree();
    EXPECT_EQ("Scene_Root", tree.getName());
    // The chain's root and the null from inside the mesh. The mesh model itself must not show up.
    ASSERT_EQ(2u, tree.getChildren().size());
    ObjectNode* legNode = tree.getChildren()[0];
    EXPECT_EQ("leg", legNode->getName());
    EXPECT_EQ("skin.bone", tree.getChildren()[1]->getName());
    // The chain is shown as one line of descent, leg to knee to ankle to foot, so each member has
    // the next one below it.
    ASSERT_EQ(1u, legNode->getChildren().size());
    ObjectNode* knee = legNode->getChildren()[0];
    EXPECT_EQ("leg.knee", knee->getName());
    // The knee's own tree is built before the next member joins it.
    ASSERT_EQ(2u, knee->getChildren().size());
    EXPECT_EQ("leg.kneecap", knee->getChildren()[0]->getName());
    ObjectNode* ankle = knee->getChildren()[1];
    EXPECT_EQ("leg.ankle", ankle->getName());
    ASSERT_EQ(1u, ankle->getChildren().size());
    EXPECT_EQ("leg.foot", ankle->getChildren()[0]->getName());
}

// The range as the scene gives it, and the number of frames that must be read from it.
struct XsiRangeCase {
    double start;
    double end;
    int frames;
};

TEST_F(XSIIOTest, TheSceneRangeIsReadJustAfterEachFrameWithItsEnd)
{
    // The root's X translation holds its key frame number at every frame.
    std::string keys;
    // More keys than the largest range end, 100, so no case runs past the last key.
    const int keyCount = 110;
    for (int k = 0; k < keyCount; ++k)
        keys += std::to_string(k) + "," + std::to_string(k) + ".0,\n";
    // The count must match the keys that follow it, so it is taken from the same constant.
    const std::string curve = "SI_FCurve pelvis-TRANSLATION-X {\n\"pelvis\",\n\"TRANSLATION-X\",\n\"LINEAR\",\n1,\n1,\n" +
                              std::to_string(keyCount) + ",\n" + keys + "}\n";
    // The range names its first and its last frame; a reversed one holds
    // none.
    const XsiRangeCase cases[] = {{1, 100, 100}, {0, 3, 4}, {5, 5, 1}, {7, 3, 0}, {2, 4.5, 3}};
    // The range 2 to 4.5 gives the frames 2, 3 and 4: a part of a frame at the end adds none. The
    // range 1 to 100 gives 100 frames, as both ends count.
    for (const XsiRangeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        const std::filesystem::path file = dir / "range.xsi";
        TempDir::writeFile(file, xsiText(xsiSceneInfo(c.start, c.end, 24) + xsiNullModel("pelvis", curve)));
        XSIIO io;
        // With metres the key values arrive as they stand in the file, so a translation reads
        // directly as a frame number.
        io.getImportOptions().distanceUnit = IOOptions::kDistanceMetres;
        XsiFigure figure(io, false);
        io.getImportOptions().rootNodeName = "pelvis";
        io.importCharacter(file.string(), io.getImportRequest());
        figure.bind();
        io.setImportRequest(io.getImportRequest().withCursor(&figure.cursor()));
        io.importMotion(file.string(), io.getImportRequest());
        EXPECT_FLOAT_EQ(24.0f, figure.cursor().getFrameRate());
        // One buffer frame more than was read, as frame 0 comes before the motion. With the
        // reversed range no frame is read, yet the buffer still ends up with two.
        EXPECT_EQ(std::max(2, c.frames + 1), figure.cursor().getNumFrames());
        // Frame start + i of the scene must lie in buffer frame i + 1. For 5 to 5 that is the
        // value 5 in buffer frame 1.
        for (int i = 0; i < c.frames; ++i)
            ASSERT_FLOAT_EQ(static_cast<float>(c.start + i), figure.at(*figure.character.getRoot(), i + 1)(3, 0)) << i;
    }
}

// A curve's keys need not stand in frame order: each frame takes the key
// with the greatest frame at or before it, of two at one frame the later in
// the file, and before every key the file's first.
TEST_F(XSIIOTest, EachFrameTakesTheLastKeyAtOrBeforeItWhateverTheKeysOrder)
{
    // The five keys are out of order, with two at frame 3. Frames -2 and -1 come before every key
    // and take the file's first one, 7. Frames 3 to 5 take 5, the later of the two at frame 3, and
    // frames 9 and 10 take 2.
    const std::string curve = "SI_FCurve pelvis-TRANSLATION-X {\n\"pelvis\",\n\"TRANSLATION-X\",\n\"LINEAR\",\n1,\n1,\n"
                              "5,\n6,7.0,\n0,1.0,\n3,4.0,\n3,5.0,\n9,2.0,\n}\n";
    const std::filesystem::path file = dir / "keys.xsi";
    // The range starts below the lowest key and ends above the highest, so both ends are tried.
    TempDir::writeFile(file, xsiText(xsiSceneInfo(-2, 10, 24) + xsiNullModel("pelvis", curve)));
    XSIIO io;
    io.getImportOptions().distanceUnit = IOOptions::kDistanceMetres;
    XsiFigure figure(io, false);
    importFigure(io, figure, file, "pelvis");
    // Frames -2 to 10.
    const float expected[] = {7, 7, 1, 1, 1, 5, 5, 5, 7, 7, 7, 2, 2};
    // Thirteen frames from -2 to 10, and buffer frame 0 before them.
    ASSERT_EQ(static_cast<int>(std::size(expected)) + 1, figure.cursor().getNumFrames());
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_FLOAT_EQ(expected[i], figure.at(*figure.character.getRoot(), static_cast<int>(i) + 1)(3, 0))
            << "frame " << static_cast<int>(i) - 2;
}

// The check of a file reads its scene, and the scan, the character and the
// motion import of the file unchanged take it as read: one import reads the
// file once. A file written again after the check is read again; the scene
// read goes with the motion import, and with a character import that no
// motion import follows.
TEST_F(XSIIOTest, ACheckedImportReadsTheSceneOnceUnlessTheFileChanges)
{
    const std::filesystem::path file = dir / "take.xsi";
    // The root's X translation holds its key frame number at every frame;
    // the scene's range ends at the last frame given.
    const auto take = [](int lastFrame) {
        // One key per frame from 0 to lastFrame, so the length of the take shows which version of
        // the file was read.
        std::string keys;
        for (int k = 0; k <= lastFrame; ++k)
            keys += std::to_string(k) + "," + std::to_string(k) + ".0,\n";
        const std::string curve = "SI_FCurve pelvis-TRANSLATION-X {\n\"pelvis\",\n\"TRANSLATION-X\",\n\"LINEAR\",\n1,\n1,\n" +
                                  std::to_string(lastFrame + 1) + ",\n" + keys + "}\n";
        return xsiText(xsiSceneInfo(0, lastFrame, 24) + xsiNullModel("pelvis", curve));
    };
    // The cases come from a shared table. Each says which steps are run, whether the file is
    // written again in between, and how many reads of the scene that must cost.
    for (const KeptSceneCase& c : kKeptSceneCases) {
        SCOPED_TRACE(c.name);
        TempDir::writeFile(file, take(3));
        XSIIO io;
        io.getImportOptions().distanceUnit = IOOptions::kDistanceMetres;
        XsiFigure figure(io, false);
        io.getImportOptions().rootNodeName = "pelvis";
        // The callback writes the longer take, ending at frame 5 instead of 3, for the cases that
        // change the file on the way.
        importKeptSceneCase(io, figure, file.string(), c, [&] { TempDir::writeFile(file, take(5)); });
        EXPECT_EQ(c.sceneReads, io.getSceneReads());
        const int lastFrame = c.writtenAgain ? 5 : 3;
        // The take has lastFrame + 1 frames, and buffer frame 0 comes on top: a last frame of 3
        // gives five.
        ASSERT_EQ(lastFrame + 2, figure.cursor().getNumFrames());
        // The last buffer frame must hold the last key of the file as it is now. After a rewrite,
        // a scene kept from the check would show 3 here, not 5.
        EXPECT_FLOAT_EQ(static_cast<float>(lastFrame), figure.at(*figure.character.getRoot(), lastFrame + 1)(3, 0));
        // A second motion import reads the file: the scene went with the
        // first.
        io.importMotion(file.string(), io.getImportRequest());
        EXPECT_EQ(c.sceneReads + 1, io.getSceneReads());
    }
}

struct XsiUnitsCase {
    const char* name;
    int angleType;
    const char* directions; // where X, Y and Z point
    int angleUnit;
    bool yUp;
};

TEST_F(XSIIOTest, ScanTakesTheAngleTypeAndTheUpAxisFromTheScene)
{
    // The unknown angle type 7 must leave the unit alone, so its expected value is the one set
    // before the scan.
    const XsiUnitsCase cases[] = {
        {"degrees", 0, "0,2,5", IOOptions::kAngleDegrees, true},
        {"radians", 1, "0,2,5", IOOptions::kAngleRadians, true},
        {"other angle type", 7, "0,2,5", IOOptions::kAngleRevolutions, true},
        {"Z up", 1, "0,4,2", IOOptions::kAngleRadians, false},
    };
    for (const XsiUnitsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir / "units.xsi";
        TempDir::writeFile(file, xsiText("SI_CoordinateSystem coord {\n1,\n0,\n1,\n" + std::string(c.directions) +
                                         ",\n}\n\nSI_Angle {\n" + std::to_string(c.angleType) + ",\n}\n\n" +
                                         xsiNullModel("pelvis")));
        XSIIO io;
        // Both options start from values that the known cases must overturn: revolutions, which no
        // angle type gives, and the opposite up axis.
        io.getImportOptions().angleUnit = IOOptions::kAngleRevolutions;
        io.getImportOptions().isYUp = !c.yUp;
        EXPECT_EQ(QXFileIO::kScanDone, io.scanFile(file.string()));
        EXPECT_EQ(c.angleUnit, io.getImportOptions().angleUnit);
        EXPECT_EQ(c.yUp, io.getImportOptions().isYUp);
    }
}

TEST_F(XSIIOTest, TemplateTranslationsAreDividedByTheInheritedScale)
{
    // The template's model of the root joint is scaled; a zero component is
    // left alone.
    const std::filesystem::path templateFile = dir / "template.xsi";
    xsi::Scene scene;
    ASSERT_EQ(xsi::Status::Ok, scene.create(xsi::Scene::kNewMajorVersion, xsi::Scene::kNewMinorVersion));
    // Named after the figure's root joint, so the export finds this model for it. The other null,
    // below, matches no joint.
    xsi::Model hips = scene.root().addNull();
    hips.setName(xsiFull("Root"));
    // A scale of 0 on Y checks that the division is skipped there.
    hips.transform().setScale({2.0f, 0.0f, 0.5f});
    xsi::Model prop = scene.root().addNull();
    prop.setName("prop");
    ASSERT_EQ(xsi::Status::Ok, scene.write(templateFile));

    XSIIO io;
    XsiFigure source(io, true);
    source.record();
    // With merging on, the export fills the models of the template file instead of making its own.
    io.getExportOptions().exportMerging = true;
    io.getExportOptions().exportMergeFile = templateFile.string();
    io.getExportOptions().distanceUnit = IOOptions::kDistanceMetres;
    const std::filesystem::path file = dir / "merged.xsi";
    exportFigure(io, source, file);

    xsi::Scene written;
    load(written, file);
    const xsi::Model root = written.findModel(xsiFull("Root"));
    ASSERT_TRUE(root);
    // Only the template's models: none made for the joints below.
    EXPECT_FALSE(written.findModel(xsiFull("Hips")));
    // Key 0 is buffer frame 1, where the root's X is 0.1 and its Y is 0.21. X is written as 0.1 /
    // 2 = 0.05, while Y stays 0.21 under its scale of 0.
    const QX::Matrix4 expected = XsiFigure::motion(0, 1);
    EXPECT_NEAR(expected(3, 0) / 2.0f, keyValue(root, xsi::CurveType::PositionX, 0), 1e-5f);
    EXPECT_NEAR(expected(3, 1), keyValue(root, xsi::CurveType::PositionY, 0), 1e-5f);
    EXPECT_NEAR(expected(3, 2) / 0.5f, keyValue(root, xsi::CurveType::PositionZ, 0), 1e-5f);
    EXPECT_EQ(std::string(TempDir::readFile(templateFile)).find("Tavolant"), std::string::npos);
    // The merged file must name this program as its originator and not keep what the template
    // said.
    EXPECT_EQ(IOVocabulary::kXSIOriginator, written.fileInfo().originator());
}

TEST_F(XSIIOTest, ImportedTranslationsCarryTheInheritedScale)
{
    // A scaled null, an IK chain below it whose root has a base-pose scale.
    const std::string text = xsiText(
        xsiSceneInfo(0, 0, 30) +
        "SI_Model MDL-big {\nSI_Transform SRT-big {\n2.0,2.0,2.0,\n0.0,0.0,0.0,\n1.0,1.0,1.0,\n}\nSI_Null big {\n}\n"
        "SI_Model MDL-leg {\nSI_Transform SRT-leg {\n1.0,1.0,1.0,\n0.0,0.0,0.0,\n1.0,0.0,0.0,\n}\n"
        "SI_Transform BASEPOSE-leg {\n3.0,3.0,3.0,\n0.0,0.0,0.0,\n0.0,0.0,0.0,\n}\nSI_IK_Root leg {\n}\n"
        "SI_Model MDL-knee {\nSI_Transform SRT-knee {\n1.0,1.0,1.0,\n0.0,0.0,0.0,\n1.0,0.0,0.0,\n}\n"
        "SI_IK_Joint knee {\n1.0,\n0,\n}\n}\n"
        "SI_Model MDL-foot {\nSI_Transform SRT-foot {\n1.0,1.0,1.0,\n0.0,0.0,0.0,\n2.0,0.0,0.0,\n}\n"
        "SI_IK_Effector foot {\n}\n}\n}\n}\n");
    const std::filesystem::path file = dir / "scaled.xsi";
    TempDir::writeFile(file, text);
    XSIIO io;
    io.getImportOptions().distanceUnit = IOOptions::kDistanceMetres;
    // The start is the scaled null, so its own scale has to be taken in as well as passed on.
    io.getImportOptions().rootNodeName = "big";
    CharacterData character;
    io.setImportRequest(io.getImportRequest().withTarget(&character));
    io.importCharacter(file.string(), io.getImportRequest());
    // The X offset of each of these is 1 in the file. With the scale 2 of big both big and leg
    // read 2. The knee reads 3, from the base-pose scale of its chain root alone and not from the
    // product 6.
    const std::pair<const char*, float> cases[] = {{"big", 2.0f}, {"leg", 2.0f}, {"knee", 3.0f}};
    for (const auto& [name, x] : cases) {
        StoredJoint* joint = character.findRelationship(name);
        ASSERT_NE(nullptr, joint) << name;
        EXPECT_NEAR(x, joint->getTMForBuffer(nullptr)(3, 0), 1e-5f) << name;
    }
    // The effector, 2 x 3 along X of its chain root, is 3 beyond the knee.
    StoredJoint* foot = character.findRelationship("foot");
    // Stops before the transform is read, as a foot that was not built would be a null pointer.
    ASSERT_NE(nullptr, foot);
    EXPECT_TRUE(testsupport::nearMatrix(foot->getTMForBuffer(nullptr), testsupport::translation(3.0f, 0.0f, 0.0f), 1e-5f));
}

TEST_F(XSIIOTest, HiddenJointsAndEverythingBelowThemAreLeftOut)
{
    const std::filesystem::path file = dir / "hidden.xsi";
    XSIIO io;
    XsiFigure source(io, true);
    source.record();
    // Just Spine is hidden. Head below it is still published, so its absence from the file shows
    // that the whole branch is skipped.
    source.character.getRelationship("Spine").setPublished(false);
    exportFigure(io, source, file);
    xsi::Scene written;
    load(written, file);
    // The other branch of Hips must be written in full, down to its last joint.
    EXPECT_TRUE(written.findModel(xsiFull("Hips")));
    EXPECT_TRUE(written.findModel(xsiFull("Hand")));
    EXPECT_FALSE(written.findModel(xsiFull("Spine")));
    EXPECT_FALSE(written.findModel(xsiFull("Head")));
}

TEST_F(XSIIOTest, AnIKRootOfAShortChainIsWrittenAsAPlainJointWithItsChildJoints)
{
    // Wrist leaves the chain, and Elbow with it when it names another root:
    // two members, or the root alone, are left.
    for (bool elbowInChain : {true, false}) {
        SCOPED_TRACE(elbowInChain ? "two members" : "one member");
        const std::filesystem::path file = dir / "short.xsi";
        XSIIO io;
        XsiFigure source(io, true);
        source.record();
        // References into the figure's own character: the changes made through them are what the
        // export sees.
        auto& wrist = dynamic_cast<RelationshipData&>(source.character.getRelationship("Wrist"));
        auto& elbow = dynamic_cast<RelationshipData&>(source.character.getRelationship("Elbow"));
        // Taking Wrist out breaks the chain in the middle. Hand still names Arm as its chain root,
        // so an effector by itself must not be enough to write a chain.
        wrist.setJointIKType(XSIIO::kNoIK);
        if (!elbowInChain)
            elbow.setJointIKRootName("Other");
        exportFigure(io, source, file);
        xsi::Scene written;
        load(written, file);
        const xsi::Model arm = written.findModel(xsiFull("Arm"));
        ASSERT_TRUE(arm);
        // Arm is written as a null and not as an IK root, in its usual place below Hips.
        EXPECT_EQ(xsi::PrimitiveType::Null, arm.primitiveType());
        EXPECT_EQ(written.findModel(xsiFull("Hips")), arm.parent());
        const xsi::Model elbowModel = written.findModel(xsiFull("Elbow"));
        ASSERT_TRUE(elbowModel);
        // Elbow stays a child of Arm, and Wrist below a child of Elbow: without a chain the models
        // follow the joint tree.
        EXPECT_EQ(arm, elbowModel.parent());
        EXPECT_EQ(xsi::PrimitiveType::Null, elbowModel.primitiveType());
        const xsi::Model wristModel = written.findModel(xsiFull("Wrist"));
        ASSERT_TRUE(wristModel);
        EXPECT_EQ(elbowModel, wristModel.parent());
        // Six curves, as for an ordinary joint. An effector would have just the three for its
        // rotation.
        EXPECT_EQ(6, wristModel.transform().curveCount());
        // The joints' IK data is left as it was.
        EXPECT_EQ(XSIIO::kIKRoot,
                  dynamic_cast<RelationshipData&>(source.character.getRelationship("Arm")).getJointIKType());
        // The export decides on its own how to write the joint and must not change the character
        // for it.
        EXPECT_EQ(XSIIO::kIKJoint, elbow.getJointIKType());
    }
}

// A type word damaged into an "SI_" word dotXSI does not know, or a file
// cut after a whole template, leaves a file that reads, short of what the
// template or the rest held: the check tells it, naming the file, the line
// (and the model), and the import goes on. Whole files read without a word.
TEST_F(XSIIOTest, AnUnknownTemplateInAModelOrACutLineIsReadWithAWarningNamingTheLine)
{
    // A line of 0 marks a whole file, for which no warning is expected.
    struct Case {
        const char* fixture;
        int line;
        std::string text;
    };
    // The common end of the message. It begins with the quote that closes the template's name in
    // each case.
    const std::string unknown = "\" that dotXSI does not know there: what it holds is not read.";
    const Case cases[] = {
        {"fcurve_type_misspelt.xsi", 54, "the model \"body.hips\" holds a template \"SI_FCurvve" + unknown},
        {"model_type_misspelt.xsi", 149, "the model \"body.spine\" holds a template \"SI_odel" + unknown},
        {"transform_type_misspelt.xsi", 128, "the model \"body.spine\" holds a template \"SI_Tranform" + unknown},
        // Cut after a whole template: the file reads, short of the rest.
        {"cut_after_template.xsi", 28, XSIIO::kUnendedLineWarning},
        {"character.xsi", 0, ""},
        {"template.xsi", 0, ""},
    };
    // The dotXSI layer's own fixtures, which seed its fuzz target too.
    const std::filesystem::path folder =
        std::filesystem::path(KESTROVA_TEST_DATA_DIR) / ".." / ".." / ".." / "platform" / "xsi" / "tests" / "data";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string path = (folder / c.fixture).string();
        XSIIO io;
        XsiFigure figure(io, false);
        // The scan comes first because the name of its top node is used as the start on the next
        // line.
        io.scanFile(path);
        io.setRootNodeName(io.getNodeTree().getName());
        io.checkImportFile(path, false);
        const std::vector<ImportWarning> expected =
            c.line > 0 ? std::vector<ImportWarning>{{path, c.line, c.text}} : std::vector<ImportWarning>{};
        EXPECT_EQ(expected, io.getImportWarnings());
        // The figure's empty character is the target. The damaged files must import as well: a
        // warning is no refusal.
        EXPECT_NO_THROW(io.importCharacter(path, io.getImportRequest()));
    }
}

TEST_F(XSIIOTest, AFileThatCannotBeReadChangesNothing)
{
    const std::filesystem::path missing = dir / "missing.xsi";
    const std::filesystem::path broken = dir / "broken.xsi";
    // The transform breaks off after its first number, so the file opens but its contents cannot
    // be read.
    TempDir::writeFile(broken, xsiText("SI_Model MDL-a {\nSI_Transform SRT-a {\n1.0,\n}\n}\n"));
    // The layer's fixture of a scene ending at no frame, which would read as
    // a take of one frame.
    const std::filesystem::path endless = std::filesystem::path(KESTROVA_TEST_DATA_DIR) / ".." / ".." / ".." /
                                          "platform" / "xsi" / "tests" / "data" / "scene_end_nan.xsi";
    for (const std::filesystem::path& file : {missing, broken, endless}) {
        SCOPED_TRACE(file.filename().string());
        XSIIO io;
        XsiFigure figure(io, true);
        figure.record();
        // Noted before the operations, to show that a failed import leaves the existing skeleton
        // as it was.
        const std::size_t joints = figure.character.getRelationships().size();
        // A mark on the tree: a scan that cleared or renamed it before failing would lose this
        // name.
        io.getNodeTree().setName("kept");
        // The figure has already set itself as the target. With the cursor added, the motion
        // import fails over the file and not over an incomplete request.
        io.setImportRequest(io.getImportRequest().withCursor(&figure.cursor()));
        const std::vector<std::function<void()>> operations = {
            [&] { io.importCharacter(file.string(), io.getImportRequest()); },
            [&] { io.importMotion(file.string(), io.getImportRequest()); },
            [&] { io.scanFile(file.string()); },
        };
        for (const auto& operation : operations) {
            // messageOf takes the exception's text, and each of the three operations must name the
            // file in it.
            const std::string message = testsupport::messageOf<IOException>(operation);
            EXPECT_NE(std::string::npos, message.find(file.string())) << message;
            EXPECT_EQ("Root", figure.character.getRoot()->getName());
            EXPECT_EQ(joints, figure.character.getRelationships().size());
            EXPECT_EQ("kept", io.getNodeTree().getName());
            // The buffer keeps its five recorded frames, so a failed motion import neither adds
            // nor drops one.
            EXPECT_EQ(kXsiTestFrames + 1, figure.cursor().getNumFrames());
        }
    }
}

TEST_F(XSIIOTest, ExportFailuresRaiseTheLayersText)
{
    XSIIO io;
    XsiFigure source(io, true);
    source.record();

    const std::filesystem::path nowhere = dir / "missing-folder" / "out.xsi";
    // The probe makes the same mistake directly on the layer, so the expected text comes from
    // there and need not be spelled out here.
    xsi::Scene probe;
    ASSERT_EQ(xsi::Status::Ok, probe.create(xsi::Scene::kNewMajorVersion, xsi::Scene::kNewMinorVersion));
    ASSERT_NE(xsi::Status::Ok, probe.write(nowhere));
    EXPECT_EQ(probe.lastError().text(),
              testsupport::messageOf<IOException>([&] { exportFigure(io, source, nowhere); }));
    // The failing export must not create the folder or the file on its way.
    EXPECT_FALSE(std::filesystem::exists(nowhere));

    const std::filesystem::path badTemplate = dir / "bad-template.xsi";
    TempDir::writeFile(badTemplate, "not a dotXSI file");
    // Opening this file succeeds and reading it fails, so the error text needed is the one after
    // read().
    ASSERT_EQ(xsi::Status::Ok, probe.open(badTemplate));
    ASSERT_NE(xsi::Status::Ok, probe.read());
    // Copied before the close, so that no later call on the probe can change the text compared.
    const std::string expected = probe.lastError().text();
    probe.close();
    io.getExportOptions().exportMerging = true;
    io.getExportOptions().exportMergeFile = badTemplate.string();
    const std::filesystem::path out = dir / "out.xsi";
    EXPECT_EQ(expected, testsupport::messageOf<IOException>([&] { exportFigure(io, source, out); }));
    // The template is refused before the output is written, so no half-made file is left.
    EXPECT_FALSE(std::filesystem::exists(out));
    // The object is ready for the next export.
    io.getExportOptions().exportMerging = false;
    // The merge file is still set to the bad template. Turning merging off is enough for the
    // export to ignore it.
    exportFigure(io, source, out);
    EXPECT_TRUE(std::filesystem::exists(out));
}

TEST_F(XSIIOTest, ConstructionCopyElementAndCapabilities)
{
    XSIIO source;
    // A new object starts with inches, degrees and Y up. The tests above that compare in metres or
    // radians change these first.
    EXPECT_EQ(IOOptions::kDistanceInches, source.getImportOptions().distanceUnit);
    EXPECT_EQ(IOOptions::kAngleDegrees, source.getImportOptions().angleUnit);
    EXPECT_TRUE(source.getImportOptions().isYUp);
    EXPECT_EQ(IOOptions::kDistanceInches, source.getExportOptions().distanceUnit);
    EXPECT_FLOAT_EQ(XSIIO::kDefaultExportFrameRate, source.getExportOptions().frameRate);
    EXPECT_FALSE(source.getExportOptions().useAscii);
    EXPECT_TRUE(source.getExportOptions().exportUnboundedAngles);
    EXPECT_TRUE(source.getExportFileName().empty());
    EXPECT_EQ(0, source.getExportFrameIndex());

    // The copy keeps the options and starts its own state afresh.
    {
        // The figure lives in this block only. Its export is run to give the source a file name
        // and a frame index that the copy must not take over.
        XsiFigure figure(source, true);
        figure.record();
        exportFigure(source, figure, dir / "first.xsi");
        // The requests point at the figure's character and cursor, so both are emptied before the
        // block ends and the figure goes.
        source.setImportRequest({.target = nullptr, .cursor = nullptr});
        source.setExportRequest(ExportRequest());
    }
    EXPECT_EQ((dir / "first.xsi").string(), source.getExportFileName());
    // The index stays where the export left it: four frames, 0 to 3, were written.
    EXPECT_EQ(kXsiTestFrames, source.getExportFrameIndex());
    source.getImportOptions().rootNodeName = "walker.Hips";
    // The options go along with the copy, as the start name shows, while the file name and the
    // frame index begin empty.
    XSIIO copy(source);
    EXPECT_EQ("walker.Hips", copy.getImportOptions().rootNodeName);
    EXPECT_TRUE(copy.getExportFileName().empty());
    EXPECT_EQ(0, copy.getExportFrameIndex());

    AdvXMLParser::Document document("Formats");
    copy.saveToXML(document.getRootElement());
    AdvXMLParser::Element& element = document.getRootElement().getElement(XSIIO::kKey);
    // An absent element comes back as a null element, so this must hold before the element is
    // loaded from.
    ASSERT_FALSE(AdvXMLParser::XMLNode::isNull(element));
    XSIIO loaded;
    // Moved off the default first: without this, inches after the load would prove nothing.
    loaded.getImportOptions().distanceUnit = IOOptions::kDistanceMetres;
    loaded.loadFromXML(element);
    EXPECT_EQ(IOOptions::kDistanceInches, loaded.getImportOptions().distanceUnit);

    // The format holds both a character and a motion, so the two flags are combined.
    EXPECT_EQ(FileIOInterface::kCharacterContent | FileIOInterface::kMotionContent, copy.getContentKind());
    EXPECT_TRUE(copy.usesXSITemplate());
    EXPECT_FALSE(copy.usesFBXTemplate());
    EXPECT_FALSE(copy.usesAMCTemplate());
    // The copy's dialogs offer what the registered format's do.
    fileiotest::registerProgramFormats();
    EXPECT_EQ("exportUpAxis exportUnits exportScale exportToTemplate exportMotionTransfer cleanupCurves importUpAxis "
              "importLengthUnits importAngleUnits importScale importMotionTransfer selectRootNode importSpare "
              "importFrameOffset animationEvent simulationEvents",
              fileiotest::offeredBy(copy));
}

} // namespace
