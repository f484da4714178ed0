/*
 * Checks what a file format inherits from QXFileIO: its starting values, dialog answers, stored
 * options, lent characters, progress calls, rig lists and character round trip. PlainFormat has
 * readers that do nothing and makes the helpers public, so what a test sees comes from the base;
 * LendingFormat adds a record of the request each import finds. The plain fixture runs the joint
 * registration once per suite, and the rig fixture derived from it adds a folder, a project and
 * two characters to compare. Characters are lent by pointer, so each test keeps them alive while
 * its format works on them.
 */
#include "fileio/QXFileIO.h"

#include "base/core/errors/IOException.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/persist/FileProject.h"
#include "base/core/xml/Element.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/nodes/tree/ProgressClient.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

using QXData::CharacterData;
using QXData::StoredJoint;
using Names = std::vector<std::string>;

namespace {

// A format that reads and writes nothing: the base's answers and helpers
// as a format inherits them.
class PlainFormat : public QXFileIO {
public:
    static constexpr const char* kKey = "BVH";

    void loadCharacterFile(const std::string&) override {}
    void loadMotionFile(const std::string&) override {}
    void exportFile(const std::string&) override {}
    int getContentKind() const override { return kCharacterContent | kMotionContent; }
    // Saving puts the options into a new child named by kKey, while loading works on the very
    // element it is handed.
    void saveToXML(AdvXMLParser::Element& parent) const override { saveOptions(parent.addElement(kKey)); }
    void loadFromXML(AdvXMLParser::Element& element) override { loadFromElement(element); }

    using QXFileIO::clearPassword;
    using QXFileIO::getPassword;
    using QXFileIO::reportAdvance;
    using QXFileIO::reportMessage;
    using QXFileIO::reportPosition;
    using QXFileIO::reportRange;
    using QXFileIO::reportStep;
};

// Notes every call it gets.
class NotingProgress : public ProgressClient {
public:
    void setText(const std::string& text) override { calls.push_back("text " + text); }
    void step() override { calls.push_back("step"); }
    void setRange(int min, int max) override
    {
        calls.push_back("range " + std::to_string(min) + " " + std::to_string(max));
    }
    void setPosition(int position) override { calls.push_back("position " + std::to_string(position)); }
    void advance(int amount, const std::string& text) override
    {
        calls.push_back("advance " + std::to_string(amount) + " " + text);
    }
    // One string per call with its arguments, so a single comparison covers order, count and
    // values.
    Names calls;
};

std::string fixture(const std::string& name)
{
    return TempDir::readFile(std::string(KESTROVA_TEST_DATA_DIR) + "/" + name);
}

// The format's XML text. The second argument of saveToString is the same each time, so two results
// can be compared byte for byte.
std::string stored(QXFileIO& io)
{
    std::string text;
    io.saveToString(text, false);
    return text;
}

// Only the frame offset varies between calls. Giving the import and the export record different
// offsets, such as 3 and -4, makes a mix-up of the two visible.
IOOptions changedOptions(int offset)
{
    IOOptions options;
    options.frameOffset = offset;
    options.lengthScale = 0.01f;
    options.distanceUnit = IOOptions::kDistanceCentimetres;
    options.refFrame = ObjectNode::CharacterFrame;
    options.retargetTweak = "Arms";
    return options;
}

// Adds a joint that the character owns and links it under the given parent. The returned pointer
// owns nothing, and a round trip of the character replaces its joints, so it must not be used
// after one.
StoredJoint* addJoint(CharacterData& character, StoredJoint& parent, const std::string& name)
{
    auto joint = std::make_unique<QXData::SkeletalJointData>();
    joint->setName(name);
    // Taken before the move, which leaves the unique_ptr empty.
    StoredJoint* added = joint.get();
    character.addRelationship(std::move(joint));
    parent.addChildJoint(added);
    return added;
}

// The level decides the meaning for the rig lists: directly under a character the name is a rig
// type, under another characterization it is a group of that type.
void addCharacterization(ObjectNode& parent, const std::string& name)
{
    auto characterization = std::make_unique<QXData::Characterization>();
    characterization->setName(name);
    parent.addChild(std::move(characterization));
}

// Each node as its path, depth first, with whether it is a plain node.
void describeTree(const ObjectNode& node, const std::string& path, Names& out)
{
    for (ObjectNode* child : node.getChildren()) {
        const std::string childPath = path + "/" + child->getName();
        // typeid compares the exact dynamic type, so a class derived from TransformNode is marked
        // as well. With an empty starting path, a Hand under an Arm comes out as "/Arm/Hand".
        out.push_back(childPath + (typeid(*child) == typeid(TransformNode) ? "" : " (not plain)"));
        describeTree(*child, childPath, out);
    }
}

class QXFileIOTest : public ::testing::Test {
protected:
    // Called once before the first test of a suite. The derived rig fixture inherits it and forms
    // a suite of its own, so it runs for that one too, hence a registration that can be asked for
    // more than once.
    static void SetUpTestSuite() { jointtest::registerOnce(); }
};

TEST_F(QXFileIOTest, AFreshFormatStartsAtTheConstructionValues)
{
    PlainFormat io;

    EXPECT_EQ(IOOptions(), io.getImportOptions());
    EXPECT_EQ(IOOptions(), io.getExportOptions());
    EXPECT_EQ("", io.getExtraText());
    EXPECT_EQ("", io.getCreatorText());
    EXPECT_EQ("", io.getPassword());
    EXPECT_TRUE(io.getNodeTree().getChildren().empty());
    // Each width is the number inside its format, 11 in "%11.3f" and 6 in "%6d"; the copy test
    // below sees it become 9 after "%9.4f" is set.
    EXPECT_EQ("%11.3f", io.getNumberFormat().getFloatFormat());
    EXPECT_EQ(11, io.getNumberFormat().getFloatWidth());
    EXPECT_EQ("%6d", io.getNumberFormat().getIntFormat());
    EXPECT_EQ(6, io.getNumberFormat().getIntWidth());
    EXPECT_EQ(nullptr, io.getCharacter());
    EXPECT_EQ(nullptr, io.getImportRequest().target);
    EXPECT_EQ(nullptr, io.getReferenceCharacter());
    EXPECT_EQ(nullptr, io.getImportRequest().cursor);
    EXPECT_EQ(nullptr, io.getProgressClient());
    EXPECT_TRUE(io.getCanApplyMotion());
    EXPECT_TRUE(io.getMotionStore().isEmpty());
    EXPECT_TRUE(io.getRigTypeNames().empty());
    EXPECT_TRUE(io.getRigGroupNames().empty());
    EXPECT_EQ("Element", io.getElementName());
    EXPECT_FALSE(io.isCompact());
    // The test creates no such file; the base gives this answer all the same.
    EXPECT_EQ(QXFileIO::kNothingToScan, io.scanFile("walk.bvh"));

    // What a movie reader answers differently.
    FileIOInterface& held = io;
    EXPECT_EQ(nullptr, held.getVideoFrame(3));
    held.setVideoWidth(256);
    held.setVideoHeight(256);
    EXPECT_EQ(0, held.getVideoFrameTime());
}

// What the import and export dialogs find for a format that changes none of
// the base's answers.
TEST_F(QXFileIOTest, TheDialogsQuestionsHaveTheBasesAnswers)
{
    // Being const, the format must answer each of these questions without changing itself.
    const PlainFormat io;
    const FileDialogOffers offers = io.getDialogOffers();
    struct Case {
        const char* question;
        bool answer;
        bool expected;
    };
    // Some answers come from the format's own functions and some from the offers fetched once
    // above. The name in each row is what a failed check prints, and EXPECT lets the remaining
    // rows run on.
    const Case cases[] = {
        {"usesFBXTemplate", io.usesFBXTemplate(), false},
        {"usesXSITemplate", io.usesXSITemplate(), false},
        {"usesAMCTemplate", io.usesAMCTemplate(), false},
        {"exportUpAxis", offers.exportUpAxis, true},
        {"exportUnits", offers.exportUnits, true},
        {"exportScale", offers.exportScale, true},
        {"editExportFrameRate", offers.editExportFrameRate, true},
        {"exportFrameRateList", offers.exportFrameRateList, false},
        {"exportPassword", offers.exportPassword, false},
        {"exportEnvironment", offers.exportEnvironment, false},
        {"exportAscii", offers.exportAscii, false},
        {"exportSpare", offers.exportSpare, false},
        {"exportSpace", offers.exportSpace, false},
        {"canExportCharacterOffset", io.canExportCharacterOffset(), false},
        {"exportToTemplate", offers.exportToTemplate, false},
        {"canExportMotionTransfer", io.canExportMotionTransfer(), true},
        {"cleanupCurves", offers.cleanupCurves, false},
        {"importUpAxis", offers.importUpAxis, true},
        {"importLengthUnits", offers.importLengthUnits, true},
        {"importAngleUnits", offers.importAngleUnits, true},
        {"importScale", offers.importScale, true},
        {"canEditImportFrameRate", io.canEditImportFrameRate(), false},
        {"importPassword", offers.importPassword, false},
        {"importMotionTransfer", offers.importMotionTransfer, true},
        {"selectTake", offers.selectTake, false},
        {"canSelectRootNode", io.canSelectRootNode(), false},
        {"canImportSpare", io.canImportSpare(), false},
        {"importSpace", offers.importSpace, false},
        {"canImportCharacterOffset", io.canImportCharacterOffset(), false},
        {"importFrameOffset", offers.importFrameOffset, true},
        {"animationEvent", offers.animationEvent, true},
        {"simulationEvents", offers.simulationEvents, true},
        {"canCreateHingeLimits", io.canCreateHingeLimits(), false},
        {"canCreateTwistSwingLimits", io.canCreateTwistSwingLimits(), false},
        {"autoStretchLimits", offers.autoStretchLimits, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.answer) << c.question;
}

// A registered format's dialogs offer what its registration gives, also
// where its own function answers from the offers; taken out again, it has
// the base's answers.
TEST_F(QXFileIOTest, ARegisteredFormatsDialogsOfferWhatItsRegistrationGives)
{
    const std::string key = "OFFERS";
    // The registration is tied to the class, not to an object: the format made below is never told
    // the key, yet it answers with these offers.
    QXFileIO::registerFormat<PlainFormat>(
        {.key = key, .dialogs = {.exportUnits = false, .selectTake = true, .hingeLimits = true}});
    const PlainFormat io;
    EXPECT_FALSE(io.getDialogOffers().exportUnits);
    EXPECT_TRUE(io.getDialogOffers().selectTake);
    EXPECT_TRUE(io.canCreateHingeLimits());
    EXPECT_TRUE(io.getDialogOffers().exportScale) << "what the registration leaves out keeps its default";
    // The registration has to go before the test ends, or other tests that use PlainFormat in the
    // same process would meet its offers instead of the base's.
    ASSERT_TRUE(QXFileIO::unregisterFormat(key));
    // The same object now answers differently, so the offers are looked up at each call and not
    // fixed when the format is made.
    EXPECT_TRUE(io.getDialogOffers().exportUnits);
    EXPECT_FALSE(io.getDialogOffers().selectTake);
    EXPECT_FALSE(io.canCreateHingeLimits());
}

TEST_F(QXFileIOTest, AFreshFormatsTwoRecordsAreStoredAndReadBackByteForByte)
{
    const std::string fresh = fixture("fresh-options.xml");
    PlainFormat io;
    EXPECT_EQ(fresh, stored(io));

    PlainFormat reread;
    // Both records are moved away from their starting values first. Otherwise the comparison with
    // IOOptions() below would also pass if loading had left them untouched.
    reread.setImportOptions(changedOptions(3));
    reread.setExportOptions(changedOptions(4));
    reread.loadFromString(fresh);
    EXPECT_EQ(IOOptions(), reread.getImportOptions());
    EXPECT_EQ(IOOptions(), reread.getExportOptions());
    EXPECT_EQ(fresh, stored(reread));
}

TEST_F(QXFileIOTest, ChangedRecordsComeBackAndThePasswordIsNeverStored)
{
    PlainFormat io;
    io.setImportOptions(changedOptions(3));
    io.setExportOptions(changedOptions(-4));
    io.setPassword("open sesame");
    const std::string text = stored(io);
    EXPECT_EQ(std::string::npos, text.find("open sesame"));

    PlainFormat reread;
    reread.loadFromString(text);
    EXPECT_EQ(changedOptions(3), reread.getImportOptions());
    EXPECT_EQ(changedOptions(-4), reread.getExportOptions());
    // The password is missing from the reread format but still held by the one that stored it:
    // storing does not clear it, only clearPassword does.
    EXPECT_EQ("", reread.getPassword());
    EXPECT_EQ("open sesame", io.getPassword());
    io.clearPassword();
    EXPECT_EQ("", io.getPassword());
}

TEST_F(QXFileIOTest, TheOfferedExportRatesAreTheWholeDivisionsOfTheRate)
{
    struct Case {
        int rate;
        std::vector<float> rates;
    };
    // The list falls from the rate itself through its whole divisors and stops before 1. For 30
    // these are 30/1, 30/2, 30/3, 30/5, 30/6, 30/10 and 30/15, so 30, 15, 10, 6, 5, 3, 2. A rate
    // of 1 still offers itself, while zero and negative rates offer nothing.
    const Case cases[] = {
        {30, {30, 15, 10, 6, 5, 3, 2}}, {24, {24, 12, 8, 6, 4, 3, 2}}, {25, {25, 5}}, {60, {60, 30, 20, 15, 12, 10, 6, 5, 4, 3, 2}},
        {2, {2}},  {1, {1}},  {0, {}},  {-5, {}},
    };
    PlainFormat io;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        std::vector<float> rates;
        EXPECT_EQ(QXFileIO::kNoPreselectedRate, io.getFrameRates(c.rate, rates));
        EXPECT_EQ(c.rates, rates);
    }
    // The rates are appended to what the list holds.
    std::vector<float> rates{99.0f};
    // The 99 already in the list stays in front, so a caller that reuses a vector has to empty it
    // first.
    io.getFrameRates(25, rates);
    EXPECT_EQ((std::vector<float>{99, 25, 5}), rates);
}

// The character's joints as the modes hand it over: through the interface.
TEST_F(QXFileIOTest, TheTargetCharacterIsTheCharacterWorkedOnWithARecordPerJoint)
{
    CharacterData hero;
    // A new character already has a root joint; the other tests rely on this when they dereference
    // getRoot() to add joints.
    ASSERT_NE(nullptr, hero.getRoot());
    StoredJoint* hip = addJoint(hero, *hero.getRoot(), "Hip");
    StoredJoint* knee = addJoint(hero, *hip, "Knee");
    CharacterData other;
    // It has the same name as the hero's joint but belongs to another character, which shows that
    // records are found by the joint and not by its name.
    StoredJoint* elsewhere = addJoint(other, *other.getRoot(), "Hip");
    PlainFormat io;
    FileIOInterface& held = io;

    held.setImportRequest(held.getImportRequest().withTarget(&hero));

    EXPECT_EQ(&hero, io.getCharacter());
    EXPECT_EQ(&hero, io.getImportRequest().target);
    for (StoredJoint* joint : {hero.getRoot(), hip, knee}) {
        AngleContinuityRecord* record = io.findAngleContinuityRecord(joint);
        ASSERT_NE(nullptr, record) << joint->getName();
        EXPECT_FALSE(record->isValid(0));
        // A record counts as valid once an angle is set. Marking each one here gives the fresh
        // table further down something to lose.
        record->setLastAngle(0, 1.0f);
    }
    EXPECT_EQ(nullptr, io.findAngleContinuityRecord(elsewhere));

    // The character lent afresh starts a fresh table.
    held.setImportRequest(held.getImportRequest().withTarget(&hero), FileIOInterface::TargetState::MadeAfresh);
    EXPECT_FALSE(io.findAngleContinuityRecord(hip)->isValid(0));
    // A null target takes the table away as well: even the root, which had a record before, has
    // none now.
    held.setImportRequest(held.getImportRequest().withTarget(nullptr));
    EXPECT_EQ(nullptr, io.getCharacter());
    EXPECT_EQ(nullptr, io.findAngleContinuityRecord(hero.getRoot()));
}

// Notes what each import finds lent when its reader runs.
class LendingFormat : public PlainFormat {
public:
    void loadCharacterFile(const std::string& path) override
    {
        // The entry holds a copy of the request as it stands while the reader runs, so a later
        // import cannot alter what was noted here.
        seen.push_back({"character " + path, getImportRequest()});
    }
    void loadMotionFile(const std::string& path) override { seen.push_back({"motion " + path, getImportRequest()}); }
    std::vector<std::pair<std::string, ImportRequest>> seen;
};

// Each import lends exactly its request's characters and cursor, which stay
// lent after it; the per-joint table is made afresh for a new target only,
// so the motion import after a character import keeps it.
TEST_F(QXFileIOTest, AnImportLendsItsRequestAndRemakesTheTableForANewTargetOnly)
{
    CharacterData hero;
    StoredJoint* hip = addJoint(hero, *hero.getRoot(), "Hip");
    CharacterData scratch;
    CharacterData result;
    CharacterData second;
    FrameBuffer buffer;
    LendingFormat io;
    FileIOInterface& held = io;

    ImportRequest full;
    full.target = &hero;
    full.result = &result;
    full.scratch = &scratch;
    full.second = &second;
    full.cursor = &buffer.getRecordIterator();
    // Every field but the target keeps its default. When this request follows the full one, the
    // comparison with getImportRequest shows that no result, scratch, second or cursor lingers
    // from the earlier import.
    ImportRequest targetOnly;
    targetOnly.target = &hero;

    held.importCharacter("a.bvh", full);
    EXPECT_EQ(&hero, io.getCharacter());
    // The angle set here is the probe for the table: still valid means the table was kept, invalid
    // means it was remade, and a null record means the joint is not in it.
    io.findAngleContinuityRecord(hip)->setLastAngle(0, 1.0f);
    held.importMotion("b.bvh", targetOnly);
    EXPECT_TRUE(io.findAngleContinuityRecord(hip)->isValid(0)) << "the same target keeps its table";
    EXPECT_EQ(targetOnly, held.getImportRequest());

    ImportRequest other = full;
    // The target is now the character that is also lent as scratch. It differs from the hero, so
    // the table is rebuilt for it and the hero's hip drops out.
    other.target = &scratch;
    held.importMotion("c.bvh", other);
    EXPECT_EQ(&scratch, io.getCharacter());
    EXPECT_EQ(nullptr, io.findAngleContinuityRecord(hip));
    // The hero was lent before, but what counts is the target of the import just before this one.
    // That was scratch, so the hero is new again and the angle set earlier is gone.
    held.importCharacter("d.bvh", targetOnly);
    EXPECT_FALSE(io.findAngleContinuityRecord(hip)->isValid(0)) << "a new target starts a fresh table";

    const std::vector<std::pair<std::string, ImportRequest>> expected = {
        {"character a.bvh", full}, {"motion b.bvh", targetOnly}, {"motion c.bvh", other},
        {"character d.bvh", targetOnly}};
    EXPECT_EQ(expected, io.seen);
}

TEST_F(QXFileIOTest, ACopySharesTheCharactersAndHoldsItsOwnOfTheRest)
{
    CharacterData hero;
    addJoint(hero, *hero.getRoot(), "Hip");
    NotingProgress progress;
    MotionStore external;
    PlainFormat source;
    // The source is given values that can be told from those of a fresh format, so a member left
    // out by the copy shows up in the checks below.
    source.setImportOptions(changedOptions(5));
    source.setExportOptions(changedOptions(6));
    source.setExtraText("take 3");
    source.setCreatorText("Tavolant Export");
    source.setPassword("secret");
    source.getNumberFormat().setFloatFormat("%9.4f");
    auto hips = std::make_unique<TransformNode>();
    hips->setName("Hips");
    source.getNodeTree().addChild(std::move(hips));
    source.setImportRequest(source.getImportRequest().withTarget(&hero));
    source.setReferenceCharacter(&hero);
    source.setProgressClient(&progress);
    source.setCanApplyMotion(false);
    // Filled while no external store is set, so the frame goes into the format's own store. The
    // external store stays as constructed, and the frame count of 1 read from the copy tells the
    // two apart.
    source.getMotionStore().initFromCharacter(hero);
    source.setExternalMotionStore(&external);
    source.setImportRequest(source.getImportRequest().withTarget(&hero), FileIOInterface::TargetState::MadeAfresh);

    const PlainFormat copy(source);

    EXPECT_EQ(changedOptions(5), copy.getImportOptions());
    EXPECT_EQ(changedOptions(6), copy.getExportOptions());
    EXPECT_EQ("take 3", copy.getExtraText());
    EXPECT_EQ("Tavolant Export", copy.getCreatorText());
    EXPECT_EQ("secret", copy.getPassword());
    EXPECT_EQ("%9.4f", copy.getNumberFormat().getFloatFormat());
    EXPECT_EQ(9, copy.getNumberFormat().getFloatWidth());
    EXPECT_EQ(&hero, copy.getCharacter());
    EXPECT_EQ(&hero, copy.getImportRequest().target);
    EXPECT_EQ(&hero, copy.getReferenceCharacter());
    EXPECT_EQ(&progress, copy.getProgressClient());
    EXPECT_FALSE(copy.getCanApplyMotion());
    PlainFormat& copied = const_cast<PlainFormat&>(copy);
    ASSERT_EQ(1u, copied.getNodeTree().getChildren().size());
    // Different pointers with the same name show that the node was duplicated. Sharing it would
    // leave two trees owning one node.
    EXPECT_NE(source.getNodeTree().getChildren().front(), copied.getNodeTree().getChildren().front());
    EXPECT_EQ("Hips", copied.getNodeTree().getChildren().front()->getName());
    // The own store came along; the external one stays with the source.
    EXPECT_EQ(1, copied.getMotionStore().getNumFrames());
    EXPECT_NE(nullptr, copied.findAngleContinuityRecord(hero.getRoot()));
}

TEST_F(QXFileIOTest, ProgressGoesToTheClientAndIsSkippedWithoutOne)
{
    PlainFormat io;
    // Without a client these calls must simply return. They leave no trace in the list checked
    // below, which starts with the message sent after the client is set.
    io.reportMessage("Reading takes...");
    io.reportStep();
    NotingProgress progress;
    io.setProgressClient(&progress);

    io.reportMessage("Reading takes...");
    io.reportRange(0, 120);
    io.reportPosition(10);
    io.reportStep();
    io.reportAdvance(5, "Frame 15");

    EXPECT_EQ((Names{"text Reading takes...", "range 0 120", "position 10", "step", "advance 5 Frame 15"}),
              progress.calls);
}

TEST_F(QXFileIOTest, OnlyAnUnpublishedNodeIsHidden)
{
    TransformNode node;
    // A null node counts as not hidden, so callers may ask without checking first; a new node
    // starts out published.
    EXPECT_FALSE(QXFileIO::isHiddenNode(nullptr));
    EXPECT_FALSE(QXFileIO::isHiddenNode(&node));
    node.setPublished(false);
    EXPECT_TRUE(QXFileIO::isHiddenNode(&node));
}

TEST_F(QXFileIOTest, AMirroredTreeHasAPlainNodeForEveryNodeInOrder)
{
    CharacterData source;
    source.setName("Walker");
    addJoint(source, *source.getRoot(), "Hip");
    auto arm = std::make_unique<TransformNode>();
    arm->setName("Arm");
    auto hand = std::make_unique<TransformNode>();
    hand->setName("Hand");
    arm->addChild(std::move(hand));
    source.addChild(std::move(arm));
    auto leg = std::make_unique<TransformNode>();
    leg->setName("Leg");
    source.addChild(std::move(leg));
    // The expected paths are read from the source itself. Its own name, "Walker", is not part of
    // them, because its children become direct children of the tree.
    Names expected;
    describeTree(source, "", expected);
    for (std::string& path : expected)
        path = path.substr(0, path.find(" (not plain)"));
    PlainFormat io;

    QXFileIO::mirrorNodeTree(source, io.getNodeTree());

    Names mirrored;
    describeTree(io.getNodeTree(), "", mirrored);
    EXPECT_EQ(expected, mirrored);
    // Makes sure the nested node was in the list at all, so that the comparison above cannot pass
    // on two lists that both lack it.
    EXPECT_NE(expected.end(), std::find(expected.begin(), expected.end(), "/Arm/Hand"));
    // The mirror is owned by the tree it was added to.
    for (ObjectNode* child : io.getNodeTree().getChildren())
        EXPECT_EQ(&io.getNodeTree(), child->getParent());
}

// An installation with the rig files "Biped", "Quad" and "Spider", a
// character worked on that has the first two (and the group "Arms" for
// Biped) and a reference character file that has Biped (with "Legs") and
// Spider.
class QXFileIORigTest : public QXFileIOTest {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "CharacterRigs");
        for (const char* rig : {"Biped.kpc", "Quad.KPC", "Spider.kpc"})
            TempDir::writeFile(dir / "CharacterRigs" / rig, "<Character/>");
        // Held in a member so that the location entry, which points at the folder just filled,
        // outlasts SetUp.
        project = std::make_unique<FileProject>();
        project->loadFromString("<Project><Locations><Location name=\"CharacterRigs\" path=\"" +
                                (dir / "CharacterRigs/").string() + "\"/></Locations></Project>");

        hero.setName("Hero");
        addCharacterization(hero, "Biped");
        // The group goes under the Biped node added just before; getChild has to find it, since
        // its result is dereferenced.
        addCharacterization(*hero.getChild("Biped"), "Arms");
        addCharacterization(hero, "Quad");

        // Lives only in this function: the tests reach it through the saved file, never through a
        // pointer.
        CharacterData reference;
        reference.setName("Reference");
        addCharacterization(reference, "Biped");
        addCharacterization(*reference.getChild("Biped"), "Legs");
        addCharacterization(reference, "Spider");
        reference.save(referenceFile());
        // The ChildNodes element is never closed, so this is not well-formed XML: a file that
        // exists but cannot be parsed, unlike the missing one.
        TempDir::writeFile(dir / "broken.kpc", "<Character><ChildNodes></Character>");
    }

    std::string referenceFile() const { return (dir / "reference.kpc").string(); }
    std::string brokenFile() const { return (dir / "broken.kpc").string(); }
    std::string missingFile() const { return (dir / "missing.kpc").string(); }

    // Members are destroyed in reverse order, so the format goes before the hero it points to, and
    // the folder goes last.
    TempDir dir;
    std::unique_ptr<FileProject> project;
    CharacterData hero;
    PlainFormat io;
};

TEST_F(QXFileIORigTest, RigTypesAreThoseBothCharactersHave)
{
    struct Case {
        bool withCharacter;
        std::string referenceFile;
        Names types;
    };
    // Quad is only in the hero and Spider only in the reference, which leaves Biped. Without a
    // character, or with a missing, broken or unnamed file, the list is the single entry "n/a".
    // One format serves all rows, so each row also shows that the old list is replaced and not
    // added to.
    const Case cases[] = {
        {true, referenceFile(), {"Biped"}},
        {false, referenceFile(), {"n/a"}},
        {true, missingFile(), {"n/a"}},
        {true, brokenFile(), {"n/a"}},
        {true, "", {"n/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.referenceFile + (c.withCharacter ? "" : " without a character"));
        io.setImportRequest(io.getImportRequest().withTarget(c.withCharacter ? &hero : nullptr));
        io.updateRigTypeNames(c.referenceFile);
        EXPECT_EQ(c.types, io.getRigTypeNames());
    }
}

TEST_F(QXFileIORigTest, RigGroupsComeFromTheCharacterWorkedOnOrFromTheFile)
{
    io.setImportRequest(io.getImportRequest().withTarget(&hero));
    // The standard entry comes first, followed by the names found under the rig type. The
    // placeholder "n/a" as a type gives back only itself.
    io.updateRigGroupNames("Biped");
    EXPECT_EQ((Names{"Standard Motion Transfer", "Arms"}), io.getRigGroupNames());
    io.updateRigGroupNames("n/a");
    EXPECT_EQ((Names{"n/a"}), io.getRigGroupNames());

    struct Case {
        std::string rigType;
        std::string referenceFile;
        Names groups;
    };
    // The standard entry stands alone when the file has no such type, as with Quad, and also when
    // the file is missing or broken. The type "n/a" gives "n/a" whatever the file.
    const Case cases[] = {
        {"Biped", referenceFile(), {"Standard Motion Transfer", "Legs"}},
        {"Quad", referenceFile(), {"Standard Motion Transfer"}},
        {"Biped", missingFile(), {"Standard Motion Transfer"}},
        {"Biped", brokenFile(), {"Standard Motion Transfer"}},
        {"n/a", missingFile(), {"n/a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rigType + " from " + c.referenceFile);
        io.updateRigGroupNamesFromFile(c.rigType, c.referenceFile);
        EXPECT_EQ(c.groups, io.getRigGroupNames());
    }

    // Without a character worked on there are no groups of its own.
    io.setImportRequest(io.getImportRequest().withTarget(nullptr));
    // The list held "n/a" from the last row above and is now emptied. Here even the standard entry
    // is absent, unlike when a file cannot be read.
    io.updateRigGroupNames("Biped");
    EXPECT_TRUE(io.getRigGroupNames().empty());
}

// The files left in the temporary folder.
Names filesIn(const std::filesystem::path& folder)
{
    // The order of a directory listing is unspecified, so the names suit the comparisons with an
    // empty list made here; a test that expects several files would have to sort them.
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST_F(QXFileIOTest, ARoundTripReloadsTheCharacterAndLeavesNoFileBehind)
{
    TempDir temporary;
    // Sends temporary files to a folder of the test's own, where a leftover can be noticed. The
    // folder is declared first and so outlives this setting.
    ScopedEnv tmp("TMPDIR", temporary.path().string());
    CharacterData hero;
    hero.setName("Hero");
    addJoint(hero, *hero.getRoot(), "Hip");
    PlainFormat io;
    // Without a character there is nothing to save.
    io.roundTripCharacter();
    EXPECT_EQ(Names{}, filesIn(temporary.path()));
    io.setImportRequest(io.getImportRequest().withTarget(&hero));

    io.roundTripCharacter();

    // The character comes back as it was saved, its joints new.
    EXPECT_EQ("Hero", hero.getName());
    // Looked up by name, because a pointer to the joint from before the round trip would no longer
    // be valid.
    StoredJoint* hip = hero.findRelationship("Hip");
    ASSERT_NE(nullptr, hip);
    EXPECT_EQ(hero.getRoot(), hip->getParent());
    // The target pointer is unchanged but its joints are new, so the round trip has to remake the
    // table as well; a kept table would have no record for this joint.
    EXPECT_NE(nullptr, io.findAngleContinuityRecord(hip));
    EXPECT_EQ(Names{}, filesIn(temporary.path()));

    // Nowhere to write: the error names the folder and nothing is left.
    ScopedEnv missing("TMPDIR", (temporary.path() / "gone").string());
    EXPECT_THROW(io.roundTripCharacter(), IOException);
    EXPECT_EQ(Names{}, filesIn(temporary.path()));
}

TEST_F(QXFileIOTest, TwoRoundTripsAtOnceKeepTheirOwnCharacters)
{
    TempDir temporary;
    // Set before the second thread starts and left alone while both run. The folder is what the
    // two round trips share; each has its own format and character.
    ScopedEnv tmp("TMPDIR", temporary.path().string());
    // Repeating the round trip makes it likelier that the two threads really overlap.
    constexpr int kRounds = 20;
    CharacterData first;
    CharacterData second;
    first.setName("First");
    second.setName("Second");
    addJoint(first, *first.getRoot(), "FirstHip");
    addJoint(second, *second.getRoot(), "SecondHip");
    PlainFormat firstIO;
    PlainFormat secondIO;
    firstIO.setImportRequest(firstIO.getImportRequest().withTarget(&first));
    secondIO.setImportRequest(secondIO.getImportRequest().withTarget(&second));

    auto run = [](PlainFormat& io) {
        for (int i = 0; i < kRounds; ++i)
            io.roundTripCharacter();
    };
    // std::thread copies its arguments, and a copy would not bind to the lambda's non-const
    // reference; std::ref passes the format itself.
    std::thread other(run, std::ref(secondIO));
    run(firstIO);
    // The characters are read below and destroyed at the end of the test, so the other thread has
    // to be finished by then.
    other.join();

    EXPECT_EQ("First", first.getName());
    EXPECT_NE(nullptr, first.findRelationship("FirstHip"));
    // The missing joint matters as much as the present one: a character loaded from the other
    // thread's file would bring the other's hip with it.
    EXPECT_EQ(nullptr, first.findRelationship("SecondHip"));
    EXPECT_EQ("Second", second.getName());
    EXPECT_NE(nullptr, second.findRelationship("SecondHip"));
    EXPECT_EQ(nullptr, second.findRelationship("FirstHip"));
    EXPECT_EQ(Names{}, filesIn(temporary.path()));
}

} // namespace
