/*
 * Drives VSTIO and its sibling VSKIO against small skeleton files in the test data folder and
 * checks what the import makes of them. A test names a start segment, lets the importer read the
 * file into one shared character, then looks joints up by name and compares their transforms,
 * bodies and names with worked values. The importer keeps its options and the parameters read last
 * from one call to the next, so tests that loop over cases set the options they vary before
 * importing again. The last test checks the rotation helpers by themselves, without a file.
 */
#include "fileio/formats/VSKIO.h"
#include "fileio/formats/VSTIO.h"
#include "fileio/formats/ViconRotation.h"
#include "fileio/tests/RegisteredFormats.h"

#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "tests/support/TestDataDir.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::RelationshipData;

namespace {

// An absolute tolerance, which suits values of about one metre or less. The length test, whose
// values run up to 450, scales its own tolerance instead.
constexpr float kViconTolerance = 1e-5f;
constexpr float kViconQuarterTurn = 1.5707963f;
constexpr float kViconHalfTurn = 3.1415927f;

std::string viconFixture(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/vst/" + name;
}

// Matrices here work on row vectors: rows 0 to 2 hold where the X, Y and Z axes go, and row 3
// holds the translation. The fourth column is left out.
QX::Vector3 viconRow(const QX::Matrix4& m, int row)
{
    return QX::Vector3(m(row, 0), m(row, 1), m(row, 2));
}

// Compares with EXPECT, so a wrong vector reports each component that is off and the test goes on
// to its later checks.
void expectViconVector(const QX::Vector3& expected, const QX::Vector3& actual, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], kViconTolerance) << what << " component " << i;
}

// Copies the child names in tree order, so the result stays usable after another scan replaces the
// tree. The const is cast away for the getName call alone.
std::vector<std::string> viconChildNames(const ObjectNode& node)
{
    std::vector<std::string> names;
    for (const ObjectNode* child : node.getChildren())
        names.push_back(const_cast<ObjectNode*>(child)->getName());
    return names;
}

// The counterpart of viconChildNames for built joints: the order of the child joints is part of
// what the tests compare.
std::vector<std::string> viconChildJointNames(const RelationshipData& joint)
{
    std::vector<std::string> names;
    for (RelationshipData* child : joint.getChildJoints())
        names.push_back(child->getName());
    return names;
}

class VSTIOTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jointtest::registerOnce(); }

    // The request carries a plain pointer to the fixture's character. A test that puts in another
    // target must take it out again before that target dies.
    void SetUp() override { io.setImportRequest(io.getImportRequest().withTarget(&character)); }

    // Imports the fixture from the named segment down, Y up unless asked.
    void importFrom(const std::string& file, const std::string& start, bool yUp = true)
    {
        // The options must be set before importCharacter runs. Just these two are written here, so
        // units, scales and the parent setting stay as the test left them.
        io.getImportOptions().rootNodeName = start;
        io.getImportOptions().isYUp = yUp;
        io.importCharacter(viconFixture(file), io.getImportRequest());
    }

    // Throws rather than returning null, for a name that is absent as well as for a relationship
    // of another class. A failing lookup thus ends the test with the joint's name instead of a
    // crash.
    RelationshipData& joint(const std::string& name)
    {
        auto* found = dynamic_cast<RelationshipData*>(character.findRelationship(name));
        if (!found)
            throw QXException("no joint " + name);
        return *found;
    }

    QX::Vector3 translationOf(const std::string& name)
    {
        return viconRow(joint(name).getTMForBuffer(nullptr), 3);
    }

    // Declared before io, so it is destroyed after it: the importer's request points at this
    // character until the end.
    CharacterData character;
    VSTIO io;
};

TEST_F(VSTIOTest, TokensAreParametersNegatedParametersOrNumbers)
{
    // The import is what loads the parameters into io, so it has to come before the first
    // evaluateToken call.
    importFrom("parameters.vsk", "Hips");
    struct Case {
        const char* token;
        float value;
    };
    // An exact parameter name is taken as it stands. Otherwise, a name after one leading character
    // is negated whatever that character is, so "+L1" and "xL1" give -40 just as "-L1" does. What
    // is left reads as its leading number: "4.5mm" gives 4.5 and "abc" gives 0. Names match whole,
    // so neither "L" nor "L12" finds L1.
    const Case cases[] = {
        {"L1", 40.0f},     {"-L1", -40.0f},   {"+L1", -40.0f},     {"xL1", -40.0f},  {"Offset", -2.5f},
        {"-Offset", 2.5f}, {"Tilt", 7.25f},   {"Blank", 0.0f},     {"12.5", 12.5f},  {"-3", -3.0f},
        {"1e2", 100.0f},   {"4.5mm", 4.5f},   {"abc", 0.0f},       {"", 0.0f},       {"-", 0.0f},
        {"L", 0.0f},       {"L12", 0.0f},     {"-12", -12.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.value, io.evaluateToken(c.token)) << "token '" << c.token << "'";

    struct TripleCase {
        const char* value;
        QX::Vector3 expected;
    };
    // Runs of spaces and tabs separate the tokens. Components that are not given are 0, and a
    // fourth token is ignored.
    const TripleCase triples[] = {
        {"L1 -L1 12.5", QX::Vector3(40.0f, -40.0f, 12.5f)},
        {"L1", QX::Vector3(40.0f, 0.0f, 0.0f)},
        {"1  2", QX::Vector3(1.0f, 2.0f, 0.0f)},
        {"  L1\t-L1   2  ", QX::Vector3(40.0f, -40.0f, 2.0f)},
        {"1 2 3 4", QX::Vector3(1.0f, 2.0f, 3.0f)},
        {"", QX::Vector3(0.0f, 0.0f, 0.0f)},
        {"   ", QX::Vector3(0.0f, 0.0f, 0.0f)},
    };
    for (const TripleCase& c : triples)
        expectViconVector(c.expected, io.evaluateTriple(c.value), std::string("value '") + c.value + "'");
}

TEST_F(VSTIOTest, ScanFillsTheNodeTreeWithTheSegmentsOnly)
{
    EXPECT_EQ(QXFileIO::kScanDone, io.scanFile(viconFixture("kinds.vst")));
    TransformNode& tree = io.getNodeTree();
    EXPECT_EQ("Skeleton", tree.getName());
    // Stops the test here if the tree is empty, as front() on an empty list below would be
    // undefined.
    ASSERT_EQ(std::vector<std::string>{"Pelvis"}, viconChildNames(tree));
    const ObjectNode& pelvis = *tree.getChildren().front();
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ((std::vector<std::string>{"Thorax", "Arm", "Toe"}), viconChildNames(pelvis));
    // Elements of other tags pass their segments on to the enclosing one.
    EXPECT_EQ(std::vector<std::string>{"Hand"}, viconChildNames(*pelvis.getChildren()[1]));
    EXPECT_EQ(std::vector<std::string>{"Head"}, viconChildNames(*pelvis.getChildren()[0]));
}

TEST_F(VSTIOTest, AMissingOrEmptySkeletonScansToAnEmptyTree)
{
    struct Case {
        const char* file;
        std::string console;
    };
    // A file without a skeleton prints one line on the console, while an empty skeleton says
    // nothing. Both count as a finished scan.
    const Case cases[] = {
        {"no-skeleton.vst", std::string(VSTIO::kNoSkeletonLine) + "\n"},
        {"empty-skeleton.vst", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A full tree first: the scan must empty it.
        io.scanFile(viconFixture("kinds.vst"));
        // Capturing starts after the full scan above, so the text compared comes from the case's
        // own file alone.
        testing::internal::CaptureStdout();
        EXPECT_EQ(QXFileIO::kScanDone, io.scanFile(viconFixture(c.file)));
        EXPECT_EQ(c.console, testing::internal::GetCapturedStdout());
        EXPECT_TRUE(io.getNodeTree().getChildren().empty());
    }
}

TEST_F(VSTIOTest, SegmentsWithChildSegmentsBecomeSkeletalJointsTheOthersNullJoints)
{
    importFrom("kinds.vst", "Pelvis");
    RelationshipData& root = joint("Pelvis");
    // The start segment becomes the character's root joint itself; it is not hung below an
    // existing root.
    EXPECT_EQ(character.getRoot(), &root);
    EXPECT_EQ((std::vector<std::string>{"Thorax", "Arm", "Toe"}), viconChildJointNames(root));
    EXPECT_EQ(std::vector<std::string>{"Hand"}, viconChildJointNames(joint("Arm")));

    struct Case {
        const char* name;
        bool skeletal;
    };
    // Arm is the telling case: it has the child joint Hand, yet it becomes a null joint, because
    // Hand reaches it through an element of another tag. Thorax holds Head directly and becomes a
    // skeletal joint.
    const Case cases[] = {{"Thorax", true}, {"Head", false}, {"Arm", false}, {"Hand", false}, {"Toe", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelationshipData& made = joint(c.name);
        EXPECT_EQ(c.skeletal, dynamic_cast<QXData::SkeletalJointData*>(&made) != nullptr);
        // A skeletal joint brings three degrees of freedom and a null joint none. Null joints are
        // also kept out of the frame buffer.
        EXPECT_EQ(c.skeletal ? 3 : 0, made.getNumDofs());
        if (!c.skeletal) {
            EXPECT_FALSE(made.getAddToFrameBuffer());
        }
        EXPECT_EQ(&character, made.getCharacter());
    }
    // Millimetres by default; "-Spread" negates a parameter.
    expectViconVector(QX::Vector3(0.04f, -0.04f, 0.0125f), translationOf("Thorax"), "Thorax");
    expectViconVector(QX::Vector3(0.0f, 0.0f, -0.0025f), translationOf("Toe"), "Toe");
    expectViconVector(QX::Vector3(1.0f, 0.0f, 0.0f), viconRow(joint("Head").getTMForBuffer(nullptr), 0),
                      "zero orientation");
    // The import leaves the character's own name alone and sets the display name, in which the
    // file name's dot becomes an underscore.
    EXPECT_EQ("character", character.getName());
    EXPECT_EQ("kinds_vst", character.getDisplayName());
}

TEST_F(VSTIOTest, OrientationsAreHelicalVectorsInTheImportAngleUnit)
{
    struct Case {
        int unit;
        float angle;
    };
    // The file holds the same number in each case and just its unit changes. It is a quarter turn
    // in radians, about 0.0274 rad when read as degrees and about 9.87 rad when read as
    // revolutions.
    const float written = 1.5707963f;
    const Case cases[] = {
        {IOOptions::kAngleRadians, written},
        {IOOptions::kAngleDegrees, written * kViconHalfTurn / 180.0f},
        {IOOptions::kAngleRevolutions, written * 2.0f * kViconHalfTurn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        io.getImportOptions().angleUnit = c.unit;
        importFrom("kinds.vst", "Pelvis");
        // A turn about Z: X goes toward Y.
        expectViconVector(QX::Vector3(std::cos(c.angle), std::sin(c.angle), 0.0f),
                          viconRow(joint("Thorax").getTMForBuffer(nullptr), 0), "x axis");
    }
}

TEST_F(VSTIOTest, LengthsFollowTheImportUnitAndScale)
{
    struct Case {
        int unit;
        float scale;
        float lengthScale;
        float knee;
    };
    // The knee stands at -450 in the file. Read as millimetres that is -0.45 m, as centimetres
    // -4.5 m, and as inches -450 x 0.0254 = -11.43 m. Both scales divide: a scale of 2 gives
    // -0.225 and a length scale of 4 gives -0.1125.
    const Case cases[] = {
        {IOOptions::kDistanceMillimetres, 1.0f, 1.0f, -0.45f}, {IOOptions::kDistanceCentimetres, 1.0f, 1.0f, -4.5f},
        {IOOptions::kDistanceMetres, 1.0f, 1.0f, -450.0f},     {IOOptions::kDistanceInches, 1.0f, 1.0f, -11.43f},
        {IOOptions::kDistanceMillimetres, 2.0f, 1.0f, -0.225f}, {IOOptions::kDistanceMillimetres, 1.0f, 4.0f, -0.1125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.unit << " " << c.scale << " " << c.lengthScale);
        // All three options are written in each round, because io still holds those of the round
        // before.
        io.getImportOptions().distanceUnit = c.unit;
        io.getImportOptions().scale = c.scale;
        io.getImportOptions().lengthScale = c.lengthScale;
        importFrom("walk.vst", "Hips");
        // The tolerance is relative: about 0.0045 at 450 m, but close to a millionth at 0.1125 m.
        EXPECT_NEAR(c.knee, translationOf("Knee")[2], std::fabs(c.knee) * 1e-5f);
    }
}

TEST_F(VSTIOTest, TheRootIsPlacedThroughItsParentsAndTurnedForZUpFiles)
{
    struct Case {
        bool yUp;
        bool parents;
        QX::Vector3 root;
        // Where the file's +Z ends up.
        QX::Vector3 zAxis;
    };
    // The root lies 0.1 m along the file's Z, and its parents add 1 m along X. For a Z-up file the
    // whole placement is turned so that +Z becomes +Y: (1, 0, 0.1) ends at (1, 0.1, 0), with X
    // untouched.
    const Case cases[] = {
        {true, false, QX::Vector3(0.0f, 0.0f, 0.1f), QX::Vector3(0.0f, 0.0f, 1.0f)},
        {false, false, QX::Vector3(0.0f, 0.1f, 0.0f), QX::Vector3(0.0f, 1.0f, 0.0f)},
        {true, true, QX::Vector3(1.0f, 0.0f, 0.1f), QX::Vector3(0.0f, 0.0f, 1.0f)},
        {false, true, QX::Vector3(1.0f, 0.1f, 0.0f), QX::Vector3(0.0f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "yUp " << c.yUp << ", parents " << c.parents);
        io.getImportOptions().useParentTransforms = c.parents;
        importFrom("placed.vst", "Root", c.yUp);
        const QX::Matrix4& root = joint("Root").getTMForBuffer(nullptr);
        expectViconVector(c.root, viconRow(root, 3), "root position");
        expectViconVector(c.zAxis, viconRow(root, 2), "root z axis");
        // Only the root is placed: the joints below stay as read.
        expectViconVector(QX::Vector3(0.0f, 0.0f, 0.1f), translationOf("Tip"), "tip");
        // A parent lends its transform to the root at most. It becomes no joint of the character,
        // whether or not parents are taken into account.
        EXPECT_EQ(nullptr, character.findRelationship("World"));
    }
}

TEST_F(VSTIOTest, EachJointWithChildrenGetsOneBoneTowardItsFarthestChild)
{
    importFrom("farthest.vst", "Base");
    struct Case {
        const char* joint;
        float length;
        QX::Vector3 direction;
    };
    // Fork's two children lie equally far: the first is taken.
    const Case cases[] = {
        {"Base", 0.5f, QX::Vector3(1.0f, 0.0f, 0.0f)},
        {"Hub", 0.03f, QX::Vector3(0.0f, 1.0f, 0.0f)},
        {"Fork", 0.02f, QX::Vector3(0.0f, 0.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joint);
        // A bone's body is found by the name of the joint it starts from, with "Mass" added.
        QXData::MetaBodyData* body = character.findMetaBody(std::string(c.joint) + "Mass");
        ASSERT_NE(nullptr, body);
        // Body 1 of a joint is the bone that starts at it, and body 0, checked further down, is
        // the bone that leads to it.
        EXPECT_EQ(body, joint(c.joint).getMetaBody1());
        EXPECT_NEAR(c.length, body->getInertialBody()->getGeometry().getParam(1), kViconTolerance);
        // The bone runs along its body's own Z axis, so row 2 of the body's transform gives its
        // direction.
        expectViconVector(c.direction, viconRow(body->getTMForBuffer(nullptr), 2), "bone direction");
    }
    // Base, Hub and Fork have children and get a bone each. The four end joints add none.
    EXPECT_EQ(3u, character.getMetaBodies().size());
    // Joints without a body before them take their parent's bone.
    struct EndCase {
        const char* joint;
        const char* parentBody;
    };
    const EndCase ends[] = {{"Near", "HubMass"}, {"Far", "HubMass"}, {"Left", "ForkMass"}, {"Right", "ForkMass"},
                            {"Hub", "BaseMass"}};
    for (const EndCase& c : ends) {
        SCOPED_TRACE(c.joint);
        EXPECT_EQ(character.findMetaBody(c.parentBody), joint(c.joint).getMetaBody0());
        EXPECT_EQ(c.parentBody, joint(c.joint).getMetaBodyName0());
    }
}

TEST_F(VSTIOTest, TheCharacterIsNamedAfterTheFileAndNumberedOnAClash)
{
    struct Case {
        std::vector<const char*> shown;
        const char* expected;
    };
    // The first clash appends 01. If that name is shown too, the number goes up to 02.
    const Case cases[] = {
        {{}, "walk_vst"},
        {{"walk_vst"}, "walk_vst01"},
        {{"walk_vst", "walk_vst01"}, "walk_vst02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The world and its characters are made anew in each round, so names from one case cannot
        // clash in the next. The world lists plain pointers, while the vector below owns the other
        // characters.
        charactertest::CharacterWorld world;
        std::vector<std::unique_ptr<CharacterData>> others;
        for (const char* shown : c.shown) {
            others.push_back(std::make_unique<CharacterData>());
            others.back()->setDisplayName(shown);
            world.characters.push_back(others.back().get());
        }
        CharacterData target;
        // The target has to know its world before the import, as that is where the display names
        // in use are listed.
        target.setWorld(&world);
        world.characters.push_back(&target);
        io.setImportRequest(io.getImportRequest().withTarget(&target));
        io.getImportOptions().rootNodeName = "Hips";
        io.importCharacter(viconFixture("walk.vst"), io.getImportRequest());
        EXPECT_EQ(c.expected, target.getDisplayName());
        EXPECT_NE(nullptr, target.findRelationship("Knee"));
        // The target dies at the end of this round while io lives on, so the request must let go
        // of it here.
        io.setImportRequest(io.getImportRequest().withTarget(nullptr));
    }
}

TEST_F(VSTIOTest, RepeatedNamesEndTheImportWithTheirMessage)
{
    struct Case {
        const char* file;
        std::string message;
    };
    // The message names the type of the thing repeated: a parameter is a float, a segment a
    // RelationshipData.
    const Case cases[] = {
        {"duplicate-parameter.vst", "float with the name 'L1' already exists."},
        {"duplicate-segment.vst", "RelationshipData with the name 'Leg' already exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        io.getImportOptions().rootNodeName = "Hips";
        EXPECT_EQ(c.message, testsupport::messageOf<DuplicateNameException>(
                                 [this, &c] { io.importCharacter(viconFixture(c.file), io.getImportRequest()); }));
    }
    // The first leg stays in the tree; the refused one is gone from it.
    EXPECT_EQ(std::vector<std::string>{"Leg"}, viconChildJointNames(joint("Hips")));
}

// A root that names no segment, the scan's own top among them, would build
// nothing: the import is refused naming the file and the root, and the
// character built before stays as it was.
TEST_F(VSTIOTest, AStartThatNamesNoSegmentIsRefusedAndTheCharacterKept)
{
    importFrom("kinds.vst", "Pelvis");
    const std::size_t joints = character.getRelationships().size();
    const std::size_t bodies = character.getMetaBodies().size();
    const std::string file = viconFixture("walk.vst");
    // An unknown name, the name the scan gives its own top node, and no name at all are refused
    // alike.
    for (const char* start : {"Nobody", VSTIO::kTreeRootName, ""}) {
        SCOPED_TRACE(start);
        const std::string expected = "The VST file " + file + " has no segment named \"" + start +
                                     "\" to build the character from: choose one of its segments as the root.";
        EXPECT_EQ(expected, testsupport::messageOf<QXException>([&] { importFrom("walk.vst", start); }));
        // The check uses the root name that the refused importFrom on the line before left in the
        // options, so these two lines must keep their order.
        EXPECT_EQ(expected, testsupport::messageOf<QXException>([&] { io.checkImportFile(file, true); }));
        EXPECT_EQ(joints, character.getRelationships().size());
        EXPECT_EQ(bodies, character.getMetaBodies().size());
        EXPECT_NE(nullptr, character.findRelationship("Thorax"));
    }
    // The start need not be the top segment: one further down passes the check too.
    io.getImportOptions().rootNodeName = "Knee";
    EXPECT_NO_THROW(io.checkImportFile(file, true));
}

// A token of a segment that names no parameter and is no number, as a
// parameter's name damaged leaves it, reads as its leading number or 0: the
// check tells it, naming the file and the segment's line. Whole files read
// without a word.
TEST_F(VSTIOTest, ATokenNamingNoParameterIsToldWithItsLine)
{
    struct Case {
        const char* file;
        const char* start;
        std::vector<std::pair<int, std::string>> warnings;
    };
    // The damaged token has no leading number, so it reads as 0 and puts the knee at its parent.
    // The line number is that of the segment in the file.
    const Case cases[] = {
        {"parameter_name_damaged.vst", "Hips",
         {{8, "the segment \"Knee\" gives POSITION the token \"-Thihg\", which names no parameter of the file and is no "
              "number; it reads as 0"}}},
        {"walk.vst", "Hips", {}},
        {"parameters.vsk", "Hips", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = viconFixture(c.file);
        io.getImportOptions().rootNodeName = c.start;
        io.checkImportFile(file, true);
        std::vector<ImportWarning> expected;
        for (const auto& [line, text] : c.warnings)
            expected.push_back({file, line, text});
        EXPECT_EQ(expected, io.getImportWarnings());
        // The import reads it all the same: the damaged knee at the hips.
        io.importCharacter(file, io.getImportRequest());
        // The list is the same after the import: its warnings are not added to those of the check.
        EXPECT_EQ(expected, io.getImportWarnings());
        if (!expected.empty())
            expectViconVector(QX::Vector3(0.0f, 0.0f, 0.0f), translationOf("Knee"), "the knee");
    }
}

// The scan offers the top segment as the root, from which the whole
// skeleton builds; a tree without segments offers none.
TEST_F(VSTIOTest, TheScanPreselectsTheTopSegment)
{
    struct Case {
        const char* file;
        const char* preselected;
    };
    // A null name stands for a scan that preselects nothing.
    const Case cases[] = {{"walk.vst", "Hips"}, {"kinds.vst", "Pelvis"}, {"empty-skeleton.vst", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        io.scanFile(viconFixture(c.file));
        const std::vector<ObjectNode*>& preselected = io.getPreselectedNodes();
        if (!c.preselected) {
            EXPECT_TRUE(preselected.empty());
            continue;
        }
        ASSERT_EQ(1u, preselected.size());
        EXPECT_EQ(c.preselected, preselected.front()->getName());
    }
}

TEST_F(VSTIOTest, BrokenFilesEndWithTheXMLLayersErrorNamingTheFile)
{
    // This path must name no file in the data folder, as the test relies on the open failing.
    const std::string missing = viconFixture("missing.vst");
    EXPECT_NE(std::string::npos, testsupport::messageOf<QXException>([&] { io.scanFile(missing); }).find(missing));
    EXPECT_NE(std::string::npos,
              testsupport::messageOf<QXException>([&] { io.importCharacter(missing, io.getImportRequest()); })
                  .find(missing));
}

TEST_F(VSTIOTest, BothKeysMakeTheirOwnClassWithTheTemplateDefaults)
{
    fileiotest::registerProgramFormats();
    // With a null source createOrClone makes a new object, and with a source it makes a copy. A
    // VSTIO handed over as the source for a VSKIO is refused with a message.
    std::unique_ptr<FileIOInterface> made = QXFileIO::createOrClone<VSKIO>(nullptr);
    auto* vsk = dynamic_cast<VSKIO*>(made.get());
    ASSERT_NE(nullptr, vsk);
    EXPECT_EQ(std::string("Incorrect source type for cloning QXFileIO"),
              testsupport::messageOf<QXException>([this] { QXFileIO::createOrClone<VSKIO>(&io); }));

    const IOOptions& in = vsk->getImportOptions();
    EXPECT_EQ(IOOptions::kDistanceMillimetres, in.distanceUnit);
    EXPECT_EQ(IOOptions::kAngleRadians, in.angleUnit);
    EXPECT_FALSE(in.isYUp);
    EXPECT_FALSE(in.mustCreateAnimEvent);
    EXPECT_FLOAT_EQ(60.0f, vsk->getExportOptions().frameRate);
    EXPECT_FALSE(vsk->getExportOptions().useAscii);
    EXPECT_EQ(FileIOInterface::kCharacterContent, vsk->getContentKind());
    EXPECT_FALSE(vsk->getDialogOffers().animationEvent);
    EXPECT_TRUE(vsk->canSelectRootNode());
    EXPECT_TRUE(vsk->offersSingleNodeImport());

    // Both store their options under the template's element.
    AdvXMLParser::Document document("Formats");
    vsk->saveToXML(document.getRootElement());
    // Looking up an absent element gives a null element, not a null pointer, hence the test
    // through isNull.
    EXPECT_FALSE(AdvXMLParser::XMLNode::isNull(document.getRootElement().getElement("VST")));
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(document.getRootElement().getElement("VSK")));

    // A copy keeps the parameters read last.
    importFrom("parameters.vsk", "Hips");
    std::unique_ptr<FileIOInterface> copy = QXFileIO::createOrClone<VSTIO>(&io);
    EXPECT_FLOAT_EQ(40.0f, dynamic_cast<VSTIO&>(*copy).evaluateToken("L1"));
}

TEST(ViconRotation, HelicalVectorsTurnAboutTheirAxisByTheirLength)
{
    struct Case {
        const char* what;
        QX::Vector3 helical;
        QX::Vector3 xImage;
        QX::Vector3 yImage;
    };
    // Worked case: a quarter turn about Z takes X to Y and Y to -X. The zero vector has no axis to
    // turn about and must give the identity rotation.
    const Case cases[] = {
        {"none", QX::Vector3(0, 0, 0), QX::Vector3(1, 0, 0), QX::Vector3(0, 1, 0)},
        {"quarter about z", QX::Vector3(0, 0, kViconQuarterTurn), QX::Vector3(0, 1, 0), QX::Vector3(-1, 0, 0)},
        {"quarter about x", QX::Vector3(kViconQuarterTurn, 0, 0), QX::Vector3(1, 0, 0), QX::Vector3(0, 0, 1)},
        {"half about y", QX::Vector3(0, kViconHalfTurn, 0), QX::Vector3(-1, 0, 0), QX::Vector3(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QX::Matrix4 m;
        // A mark in the translation row, to show that setting the rotation leaves that row alone.
        m(3, 0) = 5.0f;
        ViconRotation::setRotationFromHelical(m, c.helical);
        expectViconVector(c.xImage, viconRow(m, 0), "x");
        expectViconVector(c.yImage, viconRow(m, 1), "y");
        EXPECT_FLOAT_EQ(5.0f, m(3, 0)) << "the translation stays";
    }
    // This turn takes +Y to +Z, the reverse of what the placement test sees on a Z-up root, where
    // +Z goes to +Y.
    const QX::Matrix4 turn = ViconRotation::upAxisTurn();
    expectViconVector(QX::Vector3(0, 0, 1), viconRow(turn, 1), "R90 carries +Y to +Z");
}

} // namespace
