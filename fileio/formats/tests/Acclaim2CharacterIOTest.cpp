/*
 * Drives Acclaim2CharacterIO over small skeleton fixtures and checks what reaches the character:
 * joints, limits, bodies, names, units and the text written back. The fixture class holds one
 * character and one reader-writer, tied together by the import request that SetUp aims at the
 * character. Imports go through that request, while exportTo builds a new export request before
 * each write. The helper functions reduce a character to world positions, degree numbers and child
 * names, so that two skeletons or an expected layout can be compared directly. Several tests use a
 * second reader on purpose, to show that a result comes from the file and not from state the first
 * one kept.
 */
#include "fileio/formats/Acclaim2CharacterIO.h"

#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "fileio/formats/ASFLoader.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/NullRelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/TwistAndSwingLimit.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::RelationshipData;

namespace {

// An absolute bound in metres for each component. One file unit of the leg fixture is 0.0254 /
// 0.45, about 0.0564 m, so a bone length that is wrong by a single unit lies far outside it.
constexpr float kAcclaimTolerance = 1e-4f;
// One inch in metres.
constexpr float kAcclaimInch = 0.0254f;

// The returned string is also what the refusal tests expect inside the error message, so the path
// has to reach the reader exactly as it is built here.
std::string acclaimFixture(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/asf/" + name;
}

// Gives null both when no joint has the name and when what is found is not a RelationshipData, so
// callers assert on the result before they use it.
RelationshipData* acclaimJoint(const CharacterData& character, const std::string& name)
{
    return dynamic_cast<RelationshipData*>(character.findRelationship(name));
}

QX::Vector3 acclaimWorldPosition(RelationshipData& joint)
{
    // The translation is in row 3, the convention of row vectors: a local change is therefore
    // multiplied on from the left, as the axes test does with the neck.
    const QX::Matrix4& world = joint.getWorldTM(nullptr);
    return QX::Vector3(world(3, 0), world(3, 1), world(3, 2));
}

void expectAcclaimNear(const QX::Vector3& expected, const QX::Vector3& actual, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], kAcclaimTolerance) << what << " component " << i;
}

// The numbers 0 to 2 are the rotations rx, ry, rz and 3 to 5 the translations tx, ty, tz. The
// records' order is kept, so a comparison with {3, 4, 5, 0, 1, 2} checks that translations come
// first and not just that all six are present.
std::vector<int> acclaimDegrees(const RelationshipData& joint)
{
    std::vector<int> degrees;
    for (const auto& record : joint.getDofRecords())
        degrees.push_back(record.degree);
    return degrees;
}

std::vector<std::string> acclaimChildNames(const ObjectNode& node)
{
    std::vector<std::string> names;
    for (const ObjectNode* child : node.getChildren())
        names.push_back(child->getDisplayName());
    return names;
}

// Every joint's world position by name, the root included.
std::map<std::string, QX::Vector3> acclaimJointPlaces(CharacterData& character)
{
    std::map<std::string, QX::Vector3> places;
    // The root is entered separately, so the map holds it whether or not getRelationships() lists
    // it too; a name written twice still leaves one entry. The casts are dereferenced at once, so
    // this is only for characters whose joints are all RelationshipData.
    auto* root = dynamic_cast<RelationshipData*>(character.getRoot());
    places[root->getName()] = acclaimWorldPosition(*root);
    for (const auto& entry : character.getRelationships())
        places[entry.first] = acclaimWorldPosition(*dynamic_cast<RelationshipData*>(entry.second.get()));
    return places;
}

class Acclaim2CharacterIOTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { jointtest::registerOnce(); }
    // Requests fetched later with io.getImportRequest() carry this target, which is why the tests
    // can pass them on without naming the character again.
    void SetUp() override { io.setImportRequest(io.getImportRequest().withTarget(&character)); }
    // Writes the character's skeleton.
    void exportTo(const std::string& file)
    {
        // The request is built anew for each export. Null stands where a motion export passes its
        // frame buffer cursor; a skeleton is written without one.
        io.setExportRequest(io.makeExportRequest(&character, nullptr));
        io.exportFile(file);
    }

    // Declared before io so that it is destroyed after it, since io's import request holds this
    // object's address.
    CharacterData character;
    Acclaim2CharacterIO io;
};

TEST_F(Acclaim2CharacterIOTest, ImportsAVersion110SkeletonIntoJointsAndBodies)
{
    const std::string path = acclaimFixture("leg_v110.asf");
    io.importCharacter(path, io.getImportRequest());

    // The two names are separate: the import leaves "character" as the name, and the display name
    // is "leg", not the file's stem "leg_v110".
    EXPECT_EQ("character", character.getName());
    EXPECT_EQ("leg", character.getDisplayName());
    EXPECT_EQ(path, character.getAsfPath());
    EXPECT_EQ(IOOptions::kDistanceInches, io.getImportOptions().distanceUnit);
    EXPECT_FLOAT_EQ(0.45f, io.getImportOptions().lengthScale);

    // Every length in inches, divided by the scale.
    const float unit = kAcclaimInch / 0.45f;
    auto* root = dynamic_cast<RelationshipData*>(character.getRoot());
    ASSERT_NE(nullptr, root);
    EXPECT_EQ("root", root->getName());
    EXPECT_EQ((std::vector<int>{3, 4, 5, 0, 1, 2}), acclaimDegrees(*root));
    // With a unit of about 0.0564 m the root stands at roughly (0, 0.056, 0.113).
    const QX::Vector3 rootAt(0.0f, unit, 2.0f * unit);
    expectAcclaimNear(rootAt, acclaimWorldPosition(*root), "root");

    // lhip has no degrees: no joint, but its length moves its child.
    EXPECT_EQ(nullptr, character.findRelationship("lhip"));
    RelationshipData* femur = acclaimJoint(character, "lfemur");
    RelationshipData* tibia = acclaimJoint(character, "ltibia");
    RelationshipData* foot = acclaimJoint(character, "lfoot");
    ASSERT_TRUE(femur && tibia && foot);
    EXPECT_EQ(root, femur->getParentJoint());
    EXPECT_EQ("lfemur", femur->getIONameOrName());
    // A joint stands where its parent bone ends, so each place checks the lengths above it and not
    // the joint's own bone. The hip's 2 units along x give the femur x = 0.113; the femur's 10
    // units then take the tibia from y = 0.056 to -0.508, and the tibia's 8 units take the foot to
    // -0.960.
    const QX::Vector3 femurAt = rootAt + QX::Vector3(2.0f * unit, 0.0f, 0.0f);
    const QX::Vector3 tibiaAt = femurAt + QX::Vector3(0.0f, -10.0f * unit, 0.0f);
    const QX::Vector3 footAt = tibiaAt + QX::Vector3(0.0f, -8.0f * unit, 0.0f);
    expectAcclaimNear(femurAt, acclaimWorldPosition(*femur), "lfemur");
    expectAcclaimNear(tibiaAt, acclaimWorldPosition(*tibia), "ltibia");
    expectAcclaimNear(footAt, acclaimWorldPosition(*foot), "lfoot");
    EXPECT_EQ((std::vector<int>{0, 1, 2}), acclaimDegrees(*femur));
    EXPECT_EQ((std::vector<int>{0}), acclaimDegrees(*tibia));
    EXPECT_EQ((std::vector<int>{2}), acclaimDegrees(*foot));

    // One rotation holds the swings, every other count holds nothing.
    struct KindCase {
        RelationshipData* joint;
        bool swingHeld;
    };
    // The femur turns about three axes, the tibia only about x and the foot only about z. The
    // tibia and the foot expect the same result, because a single rotation becomes the joint's
    // twist whichever axis the file names, which leaves the swings to be held.
    for (const KindCase& c : {KindCase{femur, false}, KindCase{tibia, true}, KindCase{foot, true}}) {
        SCOPED_TRACE(c.joint->getName());
        auto* skeletal = dynamic_cast<QXData::SkeletalJointData*>(c.joint);
        ASSERT_NE(nullptr, skeletal);
        const QXData::TwistAndSwingLimit& hard = skeletal->getPrimaryFrame()->getHardLimits();
        // Held means a limit size of exactly zero, so the comparison needs no tolerance. The twist
        // must stay open in all three cases, or the one-axis joints could not move at all.
        EXPECT_EQ(c.swingHeld, hard.getSize(QXData::TwistAndSwingLimit::Swing1) == 0.0f);
        EXPECT_GT(hard.getSize(QXData::TwistAndSwingLimit::Twist), 0.0f);
    }

    // The leaf ends in an end joint at the bone's end.
    RelationshipData* end = acclaimJoint(character, "lfootEndJoint");
    ASSERT_NE(nullptr, dynamic_cast<QXData::NullRelationshipData*>(end));
    // The foot has no child joint whose place would show its length, so the end joint shows it: 2
    // units along z from the foot, from z = 0.113 to 0.226.
    EXPECT_EQ(foot, end->getParentJoint());
    expectAcclaimNear(footAt + QX::Vector3(0.0f, 0.0f, 2.0f * unit), acclaimWorldPosition(*end), "end joint");

    // Bodies along the bones, the parent side being the parent's own body.
    for (const char* name : {"root", "lfemur", "ltibia", "lfoot"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, character.findMetaBody(std::string(name) + "Mass"));
    }
    // The end joint only marks a place and gets no body. For the real joints body 1 is the joint's
    // own and body 0 is the parent's, so neighbouring joints must share one object: the femur's
    // body 1 is the tibia's body 0.
    EXPECT_EQ(nullptr, character.findMetaBody("lfootEndJointMass"));
    EXPECT_EQ(character.findMetaBody("lfemurMass"), femur->getMetaBody1());
    EXPECT_EQ(root->getMetaBody1(), femur->getMetaBody0());
    EXPECT_EQ(femur->getMetaBody1(), tibia->getMetaBody0());
}

TEST_F(Acclaim2CharacterIOTest, ImportsEveryRootOfAVersion20File)
{
    io.importCharacter(acclaimFixture("arms_v20.asf"), io.getImportRequest());
    EXPECT_EQ("hips", character.getRoot()->getName());
    // One root of the file becomes the character's own root, here "hips". The other, "chest",
    // becomes a top-level joint that still counts as a root joint, so one entry is expected here
    // and not two.
    ASSERT_EQ(1u, character.getTopLevelRelationships().size());
    RelationshipData* chest = acclaimJoint(character, "chest");
    ASSERT_NE(nullptr, chest);
    EXPECT_TRUE(chest->isRootJoint());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), acclaimDegrees(*chest));
    RelationshipData* arm = acclaimJoint(character, "larm");
    ASSERT_NE(nullptr, arm);
    EXPECT_EQ(chest, arm->getParentJoint());
    // Millimetres.
    expectAcclaimNear(QX::Vector3(0.0f, 0.5f, 0.0f), acclaimWorldPosition(*arm), "larm");
    // Two rotations hold the twist.
    auto* spine = dynamic_cast<QXData::SkeletalJointData*>(acclaimJoint(character, "spine"));
    ASSERT_NE(nullptr, spine);
    // The opposite of the one-rotation case in the leg: there the twist is free and the swings are
    // held, here the twist is the part that is held.
    EXPECT_FLOAT_EQ(0.0f, spine->getPrimaryFrame()->getHardLimits().getSize(QXData::TwistAndSwingLimit::Twist));
    EXPECT_NE(nullptr, character.findMetaBody("chestMass"));
}

// The reader's table of damaged skeleton files: each a small fixture (also
// a seed of the reader's fuzz target) and the line and fault it is refused
// for. Read on, each would give a skeleton short of joints, or bones of
// the wrong length, without a word.
struct AcclaimRefusal {
    const char* fixture;
    // The text between "path, " and the closing line feed. The test puts the full message together
    // from ASFLoader::kDamagedFileError, the path, this reason and "\n", and compares it whole, so
    // a changed word or a fixture line moved up or down fails the case.
    const char* reason;
};

// A fault is reported where the reader notices it, which need not be where the damage is: a lost
// version line shows only at the end of the file, and an unclosed bone block at the next "begin",
// with the line that opened the block named as well.
const AcclaimRefusal kRefusedSkeletons[] = {
    {"version_lost.asf", "line 69: the file ends without its \":version\" line, which starts a skeleton file."},
    {"root_lost.asf", "line 19: \":bonedata\" comes before any \":root\"."},
    {"root_doubled.asf", "line 13: \":root\" gives nothing before the next section."},
    {"begin_misspelt.asf",
     "line 40: \"bgin\" stands between bone blocks, where \"begin\" or \":hierarchy\" belongs."},
    {"end_dropped.asf",
     "line 39: \"begin\" comes before the \"end\" of the bone block from line 29; the block does not close."},
    {"length_doubled.asf", "line 44: \"length\" is followed by \"length\" where a number belongs."},
    {"length_not_a_number.asf", "line 44: \"length\" is followed by \"x\" where a number belongs."},
    {"hierarchy_unknown_bone.asf",
     "line 40: the bone \"ltibia\" has no place in the hierarchy; the hierarchy names \"ghost\" on line 63, "
     "\"ltibxa\" on line 64, which no bone block gives."},
    {"hierarchy_not_closed.asf",
     "line 66: \":skin\" comes before the \"end\" of the hierarchy from line 60; the block does not close."},
    {"unknown_parent.asf", "line 30: the hierarchy names \"nobody\" as a parent, which is no root or bone."},
    {"dof_lost.asf", "line 35: \"limits\" comes before the bone's \"dof\" line."},
    {"limits_pair_lost.asf", "line 37: the limits give 2 of the bone's 3 pairs."},
    {"unit_keyword_damaged.asf", "line 7: \"lenggth\" is followed by the unit \"0.45\" but is no unit keyword."},
    // A number split in two: its first part would read as the length.
    {"length_two_numbers.asf", "line 44: \"length\" is followed by \"0.5\" after its number, where its line ends."},
    // A line feed put into a number: its end starts a line of its own.
    {"length_broken_over_two_lines.asf",
     "line 45: the line starts with the number \"5\" in the bone block from line 40, where a keyword starts each "
     "line; a number broken over two lines leaves its end so."},
    {"position_broken_over_two_lines.asf",
     "line 17: the line starts with the number \"0\" in the root, where a keyword starts each line; a number "
     "broken over two lines leaves its end so."},
    // A word of a closed list damaged: read as another degree, channel or
    // order, or as none.
    {"dof_word_damaged.asf",
     "line 35: \"dof\" names \"rry\", which is no degree of freedom (rx, ry, rz, tx, ty, tz or l)."},
    {"root_order_damaged.asf",
     "line 14: \"order\" names \"RYY\", which is no channel of the root (tx, ty, tz, rx, ry or rz)."},
    {"axis_order_damaged.asf",
     "line 34: \"axis\" is followed by the order \"XYX\", which is no order of the three axes."},
    // Named as its own child alone, a bone would hang from nothing.
    {"hierarchy_own_child.asf", "line 40: the bone \"ltibia\" has no place in the hierarchy; the hierarchy names "
                                "\"ghost\" on line 63, which no bone block gives."},
    // Two lines run together: the second parent's own line is lost.
    {"hierarchy_lines_run_together.asf",
     "line 63: the hierarchy names the bone \"lfemur\" as a child of \"lhip\" a second time, with children after "
     "it, and gives it no line of its own: two lines run together."},
};

// A damaged file is refused, by the check before an import and by the
// import itself, naming the file, the line and the fault; the character
// stays as the earlier import left it.
TEST_F(Acclaim2CharacterIOTest, ADamagedFileIsRefusedNamingItsLineAndTheCharacterStays)
{
    for (const AcclaimRefusal& c : kRefusedSkeletons) {
        SCOPED_TRACE(c.fixture);
        // Loading the whole leg before each case gives the refused import something to destroy.
        // Without it the checks at the end of the loop could pass or fail because of what an
        // earlier case left behind.
        io.importCharacter(acclaimFixture("leg_v110.asf"), io.getImportRequest());
        const std::string path = acclaimFixture(c.fixture);
        const std::string message = ASFLoader::kDamagedFileError + path + ", " + c.reason + "\n";
        // A separate object without a target, so the check has to find the fault from the file
        // alone and cannot lean on anything io has read.
        Acclaim2CharacterIO checker;
        EXPECT_EQ(message, testsupport::messageOf<QXException>([&] { checker.checkImportFile(path, false); }));
        EXPECT_EQ(message,
                  testsupport::messageOf<QXException>([&] { io.importCharacter(path, io.getImportRequest()); }));
        // These hold only if the file is read to its end and judged before the character is
        // touched; an import that cleared the old joints first would lose them here.
        EXPECT_EQ("leg", character.getDisplayName());
        EXPECT_NE(nullptr, character.findRelationship("ltibia"));
        EXPECT_NE(nullptr, character.findRelationship("lfoot"));
    }
    // The files our writer writes and the whole hand-made ones read.
    for (const char* whole : {"leg_v110.asf", "arms_v20.asf", "many_degrees.asf", "turned_axes.asf",
                              "written_v110.asf", "written_v20.asf"}) {
        SCOPED_TRACE(whole);
        // The same io has just refused a file, so this also shows that a refusal does not stand in
        // the way of the next import.
        EXPECT_NO_THROW(io.importCharacter(acclaimFixture(whole), io.getImportRequest()));
    }
}

TEST_F(Acclaim2CharacterIOTest, TheScanFillsTheNodeTreeAndUnitsAndIsReadOnce)
{
    struct Case {
        const char* file;
        const char* top;
        std::vector<std::string> children;
        // Expected from canImportSpare(): true for the file with several roots, false for the one
        // with a single root.
        bool wholeTree;
    };
    const Case cases[] = {
        // Before 2.0 the top is the root; lhip, which cannot move, hands
        // its child up.
        {"leg_v110.asf", "root", {"lfemur"}, false},
        {"arms_v20.asf", "all", {"hips", "chest"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Acclaim2CharacterIO scanner;
        // Set before the scan, as it names the node put above several roots. The arms file shows
        // it as "all"; the leg file has one root, which is the top itself, and does not use the
        // name.
        scanner.getImportOptions().rootNodeName = "all";
        EXPECT_EQ(QXFileIO::kScanDone, scanner.scanFile(acclaimFixture(c.file)));
        EXPECT_EQ(c.top, scanner.getNodeTree().getDisplayName());
        EXPECT_EQ(c.children, acclaimChildNames(scanner.getNodeTree()));
        EXPECT_EQ(c.wholeTree, scanner.canImportSpare());
        // The scan alone must carry the file's units into the import options, before any import
        // has run.
        EXPECT_EQ(scanner.getSkeleton().m_lengthUnit, scanner.getImportOptions().distanceUnit);
        EXPECT_FLOAT_EQ(scanner.getSkeleton().m_lengthScale, scanner.getImportOptions().lengthScale);
    }
    Acclaim2CharacterIO scanner;
    scanner.scanFile(acclaimFixture("leg_v110.asf"));
    const ObjectNode& femur = *scanner.getNodeTree().getChildren()[0];
    EXPECT_EQ((std::vector<std::string>{"ltibia"}), acclaimChildNames(femur));

    // The import after a scan does not read the file again.
    TempDir dir;
    const std::filesystem::path copy = dir / "leg.asf";
    std::filesystem::copy_file(acclaimFixture("leg_v110.asf"), copy);
    io.scanFile(copy.string());
    // The order matters: the file is gone before the import, so the joints can only come from what
    // the scan kept. The import has to be given the same path as the scan, since another path is
    // read anew.
    std::filesystem::remove(copy);
    io.importCharacter(copy.string(), io.getImportRequest());
    EXPECT_NE(nullptr, character.findRelationship("lfoot"));
}

TEST_F(Acclaim2CharacterIOTest, AnImportReadsItsOwnFileAfterOtherFilesWereRead)
{
    TempDir dir;
    // Each step leaves io holding data of the leg file in a different way; the import that follows
    // must not take that data for the arms file.
    struct Step {
        const char* what;
        std::function<void()> before;
    };
    const std::vector<Step> steps = {
        {"import", [&] { io.importCharacter(acclaimFixture("leg_v110.asf"), io.getImportRequest()); }},
        {"scan", [&] { io.scanFile(acclaimFixture("leg_v110.asf")); }},
        {"export", [&] {
             // The export needs a skeleton to write, so the leg is imported first. Afterwards io
             // has both read one file and written another.
             io.importCharacter(acclaimFixture("leg_v110.asf"), io.getImportRequest());
             exportTo((dir / "leg.asf").string());
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        io.importCharacter(acclaimFixture("arms_v20.asf"), io.getImportRequest());
        EXPECT_EQ("hips", character.getRoot()->getName());
        EXPECT_EQ("arms", character.getDisplayName());
        // The arms replace the leg rather than join it: a joint of the earlier skeleton must not
        // survive the import.
        EXPECT_EQ(nullptr, character.findRelationship("lfemur"));
    }
}

TEST_F(Acclaim2CharacterIOTest, ImportExportAndImportAgainGiveTheSameSkeleton)
{
    io.importCharacter(acclaimFixture("leg_v110.asf"), io.getImportRequest());
    // Taken before the first export, so both versions are measured against the skeleton as it was
    // imported and a change made by an export would show up as well.
    const std::map<std::string, QX::Vector3> before = acclaimJointPlaces(character);
    TempDir dir;
    // Version 0 selects the older layout, which reads back as 1.1; the other value gives 2.0. The
    // number becomes part of the file name, so the second export does not overwrite the first.
    for (int version : {Acclaim2CharacterIO::kVersion20, 0}) {
        SCOPED_TRACE(version);
        const std::string file = (dir / ("leg" + std::to_string(version) + ".asf")).string();
        io.setFileVersion(version);
        exportTo(file);
        EXPECT_EQ(file, character.getAsfPath());

        // A fresh character and reader, so nothing but the written file can supply the joints. As
        // in the fixture, the character is declared first because the reader's request points to
        // it.
        CharacterData again;
        Acclaim2CharacterIO reader;
        reader.setImportRequest(reader.getImportRequest().withTarget(&again));
        reader.importCharacter(file, reader.getImportRequest());
        EXPECT_TRUE(reader.getSkeleton().m_hasData);
        EXPECT_FLOAT_EQ(version == Acclaim2CharacterIO::kVersion20 ? 2.0f : 1.1f, reader.getSkeleton().getVersion());
        const std::map<std::string, QX::Vector3> after = acclaimJointPlaces(again);
        // Equal sizes rule out extra joints, such as one made from a bone written only to bridge a
        // gap; the loop then rules out missing or displaced ones. Both assertions also stop the
        // test before at() could throw.
        ASSERT_EQ(before.size(), after.size());
        for (const auto& [name, place] : before) {
            SCOPED_TRACE(name);
            ASSERT_EQ(1u, after.count(name));
            expectAcclaimNear(place, after.at(name), name);
        }
        for (const char* name : {"lfemur", "ltibia", "lfoot"})
            EXPECT_EQ(acclaimDegrees(*acclaimJoint(character, name)), acclaimDegrees(*acclaimJoint(again, name)));
    }
}

TEST_F(Acclaim2CharacterIOTest, ExportWritesConnectingBonesAxesAndDefaultDegrees)
{
    // A root with one child joint that has no child of its own and no
    // degree records, named differently for files.
    auto* root = dynamic_cast<RelationshipData*>(character.getRoot());
    root->getLocalTMRef()(3, 1) = 1.0f;
    std::unique_ptr<QXData::SkeletalJointData> made = io.makeSkeletalJoint(QXFileIO::kOrdinaryBone);
    // The reference stays good after the pointer is moved into the character, because the move
    // hands over ownership and leaves the joint at its address.
    QXData::SkeletalJointData& solo = *made;
    solo.setName("solo");
    solo.setIOName("Solo");
    // The angles come out in the text as "axis 0.500000 0 -0.250000 xyz": the export is set to
    // radians, so they are written without conversion, and a zero is written as a bare 0.
    solo.getLocalTMRef().setRotationEulers(Acclaim2CharacterIO::kWrittenEulerCode, QX::Vector3(0.5f, 0.0f, -0.25f));
    // One metre from the root along x. A joint can only stand at the end of a bone, so the writer
    // has to put in a bone "solo_dum" with direction 1 0 0 and length 1. It takes the joint's
    // name, while the joint's own bone takes the file name "Solo" and, having no child, length 0.
    solo.getLocalTMRef()(3, 0) = 1.0f;
    character.addRelationship(std::move(made));
    root->addChildJoint(&solo);
    character.setDisplayName("Solo Figure");
    io.getExportOptions().distanceUnit = IOOptions::kDistanceMetres;
    io.getExportOptions().angleUnit = IOOptions::kAngleRadians;
    io.setCreatorText("Tavolant Export");

    TempDir dir;
    const std::string file = (dir / "solo.asf").string();
    exportTo(file);
    const std::string text = TempDir::readFile(file);
    // Each piece is searched for on its own, so the order of the sections is not checked; only the
    // lines inside one string must follow each other directly.
    for (const char* line : {":name Solo Figure\n", "  Tavolant Export\n", "  name root\n",
                             "  order tx ty tz rx ry rz \n", "  position 0 1.000000 0 \n",
                             "  angle  rad\n", "    name solo_dum\n    direction 1.000000 0 0 \n    length 1.000000 \n",
                             "    name Solo\n    direction 1.000000 0 0 \n    length 0 \n"
                             "    axis 0.500000 0 -0.250000 xyz\n    dof rx ry rz \n",
                             "    root solo_dum \n    solo_dum Solo \n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(std::string::npos, text.find(line));
    }
    // The default degrees stay on the joints.
    EXPECT_EQ((std::vector<int>{0, 1, 2}), acclaimDegrees(solo));
    EXPECT_EQ((std::vector<int>{3, 4, 5, 0, 1, 2}), acclaimDegrees(*root));
}

// A skeleton read and written again keeps the axes its file gave, digit
// for digit; a joint turned since is written as it now stands.
TEST_F(Acclaim2CharacterIOTest, ReadingAndWritingAgainKeepsTheAxesOfTheFile)
{
    io.importCharacter(acclaimFixture("turned_axes.asf"), io.getImportRequest());
    TempDir dir;
    const std::string file = (dir / "turned.asf").string();
    io.setFileVersion(0);
    exportTo(file);
    std::string text = TempDir::readFile(file);
    // The third value is -33.3 as a float printed with six decimals. Angles computed back from a
    // matrix could differ in the last digits or come out as another equal set of turns, so these
    // exact texts show that the file's own angles were kept.
    for (const char* line : {"  orientation 5.000000 0 -7.500000 \n", "    axis 10.000000 0 -20.000000 xyz\n",
                             "    axis -33.299999 12.500000 170.000000 xyz\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(std::string::npos, text.find(line));
    }

    // The neck turned a little about its own X: its axis is computed anew,
    // the spine's stays as read.
    RelationshipData* neck = acclaimJoint(character, "neck");
    ASSERT_NE(nullptr, neck);
    QX::Matrix4 turn;
    // 0.01 radians is about 0.57 degrees, small for a joint but far more than rounding, so the
    // neck must count as turned.
    turn.setRotationEulers(Acclaim2CharacterIO::kWrittenEulerCode, QX::Vector3(0.01f, 0.0f, 0.0f));
    QX::Matrix4& stored = neck->getTMForBufferRef(nullptr);
    // Multiplied from the left, the turn acts in the neck's own frame. The write goes through a
    // reference, so the neck and the joints below it have to be marked as changed afterwards.
    stored = turn * stored;
    neck->setDirtyRecursive();
    // The first export made the written file the character's skeleton path. Setting it back names
    // the file the axes were read from, so the neck's turn is the only difference left between the
    // two exports.
    character.setAsfPath(acclaimFixture("turned_axes.asf"));
    exportTo(file);
    text = TempDir::readFile(file);
    // Both angles are checked in the same text: the spine's line must still be there and the
    // neck's old one must be gone, so neither keeping all axes nor computing all anew would pass.
    EXPECT_NE(std::string::npos, text.find("    axis 10.000000 0 -20.000000 xyz\n"));
    EXPECT_EQ(std::string::npos, text.find("    axis -33.299999 12.500000 170.000000 xyz\n"));
}

TEST_F(Acclaim2CharacterIOTest, OptionsAndAnswers)
{
    // A fresh io has read nothing yet, so these are the format's own defaults. The import and
    // export options differ in exportUnboundedAngles, which is off for reading and on for writing.
    const IOOptions& in = io.getImportOptions();
    EXPECT_EQ(IOOptions::kDistanceInches, in.distanceUnit);
    EXPECT_EQ(IOOptions::kAngleDegrees, in.angleUnit);
    EXPECT_TRUE(in.isYUp);
    EXPECT_FALSE(in.exportUnboundedAngles);
    EXPECT_TRUE(io.getExportOptions().exportUnboundedAngles);
    EXPECT_EQ(IOOptions::kDistanceInches, io.getExportOptions().distanceUnit);
    EXPECT_EQ(" %14.3f", io.getNumberFormat().getFloatFormat());
    EXPECT_EQ("%6d", io.getNumberFormat().getIntFormat());
    EXPECT_EQ(Acclaim2CharacterIO::kVersion20, io.getFileVersion());
    EXPECT_EQ(FileIOInterface::kCharacterContent, io.getContentKind());
    EXPECT_FALSE(io.canExportMotionTransfer());
    // False before any file is scanned; scanning a file with several roots turns it on.
    EXPECT_FALSE(io.canImportSpare());

    AdvXMLParser::Document document("Formats");
    io.getImportOptions().scale = 2.0f;
    io.saveToXML(document.getRootElement());
    io.saveToXML(document.getRootElement());
    // One "ASF" element, however often the options are saved.
    EXPECT_TRUE(AdvXMLParser::XMLNode::isNull(document.getRootElement().getElement("ASF", 1)));
    // A missing element comes back as a null object rather than an exception, so it is tested with
    // isNull before it is read from. The index 1 above asks for a second "ASF" element.
    AdvXMLParser::Element& own = document.getRootElement().getElement("ASF");
    ASSERT_FALSE(AdvXMLParser::XMLNode::isNull(own));
    // A new object, so the scale of 2 can only have come through the saved element.
    Acclaim2CharacterIO read;
    read.loadFromXML(own);
    EXPECT_FLOAT_EQ(2.0f, read.getImportOptions().scale);
}

} // namespace
