/*
 * Takes characters through their file format: saving, loading whole, loading the user's half or
 * the rest, upgrading older files and merging environments, then looks things up in a loaded
 * character. The base fixture registers the stored kinds, keeps a joint creator installed and
 * supplies a temporary folder. One derived fixture adds a project with its own rig folder, another
 * starts from a loaded "full.kpc". Many expectations restate what the data files hold, so
 * "fresh.kpc", "full.kpc" and "old.kpc" must change together with the tests that read them.
 */
#include "scene/model/characters/tests/CharacterFileSupport.h"

#include "base/core/errors/IOException.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/expr/values/StandardTypes.h"
#include "base/core/persist/FileProject.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigManager.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/model/characters/HingeCalibrationVariables.h"
#include "scene/nodes/bodies/CollisionModelData.h"

#include "tests/support/TempDir.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using characterfile::FileEffector;
using characterfile::FileJointCreator;
using characterfile::FileSensor;
using QXData::CharacterData;
using Names = std::vector<std::string>;

namespace {

// Ends in a slash so that a file name can be appended directly.
const std::string kCharacters = std::string(KESTROVA_TEST_DATA_DIR) + "/characters/";

using testsupport::messageOf;

// Saves through a real file and returns its text. The file name is fixed, so a second call in the
// same folder replaces the first result.
std::string savedText(CharacterData& character, const TempDir& dir)
{
    const auto path = dir / "saved.kpc";
    character.save(path.string());
    return TempDir::readFile(path);
}

// Returns a string of its own, so the answer outlives the local buffer handed to getString.
std::string textOf(const ExprParser::ValuePtr& value)
{
    std::string text;
    return value.getString(text);
}

// Lists the keys in the map's own order, and the expectations depend on that order: capitals sort
// before small letters, so "Rock" comes before "background".
template <typename Map>
Names keysOf(const Map& map)
{
    Names names;
    for (const auto& entry : map)
        names.push_back(entry.first);
    return names;
}

// gtest builds a new fixture object for each test, so the joint creator and the folder are not
// shared between tests. The reader is passed as a member pointer so that the same text can go
// through the whole-file reader or either half; the default is the user's half.
class CharacterFileTest : public ::testing::Test {
protected:
    void SetUp() override { characterfile::registerOnce(); }

    // A character element made from the text, read by the reader given.
    void read(CharacterData& character, const std::string& text,
              void (CharacterData::*reader)(AdvXMLParser::Element&) = &CharacterData::loadUserEditableParts)
    {
        // The document owns the elements and is gone when this returns, so a character must have
        // taken what it needs by then.
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
        (character.*reader)(document->getRootElement());
    }

    // Installed before SetUp runs and removed after the test body, so characters local to a test
    // are destroyed while the creator still stands.
    FileJointCreator joints;
    TempDir dir;
};

TEST_F(CharacterFileTest, AFreshCharacterIsSavedWithItsDefaultsOnly)
{
    CharacterData character;
    // The whole text is compared, so a changed default or a newly written attribute shows up here
    // and needs "fresh.kpc" to follow.
    EXPECT_EQ(savedText(character, dir), TempDir::readFile(kCharacters + "fresh.kpc"));
}

TEST_F(CharacterFileTest, ACharacterFileIsReadAndWrittenAgainByteForByte)
{
    CharacterData character;
    character.load(kCharacters + "full.kpc");
    // Element order, white space and number formatting all count. A part that was read but not
    // written, or skipped on reading, would make the texts differ. Where each part lands in the
    // character is for the next test.
    EXPECT_EQ(savedText(character, dir), TempDir::readFile(kCharacters + "full.kpc"));
}

TEST_F(CharacterFileTest, EveryPartOfTheFileReachesTheCharacter)
{
    CharacterData character;
    character.load(kCharacters + "full.kpc");

    EXPECT_EQ(character.getName(), "Robot");
    EXPECT_EQ(character.getTypeName(), "walker");
    EXPECT_EQ(character.getPathName(), "characters/robot.kpc");
    EXPECT_EQ(character.getAsfPath(), "skeletons/robot.asf");
    EXPECT_EQ(character.getCharacterVersion(), 5);
    EXPECT_FALSE(character.isTimelineExpanded());
    EXPECT_EQ(character.getTimelineTrackCount(), 5);
    EXPECT_FLOAT_EQ(character.getScaleFactor(), 1.25f);
    EXPECT_FLOAT_EQ(character.getRefScaleFactor(), 0.5f);

    EXPECT_EQ(keysOf(character.getMetaBodies()), (Names{"Chest", "Pelvis", "Stone"}));
    // Joints are held in separate maps: "StoneRoot" stands at the top level, "Spine" hangs in the
    // tree, and the root joint is in neither. The lookups by name below still reach all three.
    EXPECT_EQ(keysOf(character.getTopLevelRelationships()), (Names{"StoneRoot"}));
    EXPECT_EQ(keysOf(character.getRelationships()), (Names{"Spine"}));
    EXPECT_EQ(character.getRoot()->getMetaBody1(), character.findMetaBody("Pelvis"));
    EXPECT_EQ(character.getRoot()->getParent(), &character);
    EXPECT_EQ(character.getMetaBody("Stone").getOwnerJoint(), character.findRelationship("StoneRoot"));

    QXData::Marker* tip = character.findMarker("Tip");
    QXData::Marker* knee = character.findMarker("Knee");
    ASSERT_TRUE(tip && knee);
    // A marker may hang from a body part or from a joint; the character finds both kinds by name.
    EXPECT_EQ(tip->getParent(), character.findMetaBody("Chest"));
    EXPECT_EQ(knee->getParent(), character.findRelationship("Spine"));
    EXPECT_EQ(tip->getCharacter(), &character);

    EXPECT_EQ(keysOf(character.getSensors()), (Names{"Eye"}));
    EXPECT_EQ(keysOf(character.getEffectors()), (Names{"Arms", "Bend"}));
    // The group kind is the one stored without a type, so this also shows that an absent type was
    // resolved.
    EXPECT_EQ(character.getEffectors().get("Arms").getEffectorKind(), QXData::EffectorBaseData::kGroupKind);
    EXPECT_EQ(keysOf(character.getCalibrations()), (Names{"Default"}));
    EXPECT_EQ(keysOf(character.getDesiredPoses()), (Names{"Crouch"}));
    EXPECT_EQ(keysOf(character.getControllerConnectors()), (Names{"Joystick"}));
    // Asserted, not expected, because the next line would index past the end of an empty manager.
    ASSERT_EQ(character.getExpressionManager().size(), 1u);
    EXPECT_EQ(character.getExpressionManager().at(0).getTarget(), "Chest.mass");
    EXPECT_EQ(character.getVirtualMuscleSelection().at("Spine"), (Names{"Chest", "Pelvis"}));
    // The post-load pass reaches every joint of the tree once.
    for (const char* name : {"root", "Spine", "StoneRoot"})
        EXPECT_EQ(static_cast<characterfile::FileJoint&>(character.getRelationship(name)).postLoads, 1) << name;
}

TEST_F(CharacterFileTest, AnEmptyElementReadsAsAnOlderReferenceCharacterWithTheDefaults)
{
    CharacterData character;
    // The reader must be named here, since the fixture's default reads just the user's half and
    // would leave type and version alone.
    read(character, "<Character/>", &CharacterData::loadFromElement);
    EXPECT_EQ(character.getTypeName(), CharacterData::kReferenceTypeName);
    // The version read is kept as unversioned, yet the save below writes 5: saving stamps the
    // current format and doesn't echo what was read.
    EXPECT_EQ(character.getCharacterVersion(), CharacterData::kUnversionedCharacterVersion);
    EXPECT_FLOAT_EQ(character.getScaleFactor(), 1.0f);
    EXPECT_TRUE(character.isTimelineExpanded());
    EXPECT_EQ(character.getTimelineTrackCount(), 3);
    EXPECT_TRUE(character.getMetaBodies().empty());
    // Saved again, it is current.
    EXPECT_NE(savedText(character, dir).find("characterVersion=\"5\""), std::string::npos);
}

// A character's stored timeline rows are taken up to the most a timeline
// holds; past them the element is refused before any of it is read, by
// either reader, naming the attribute and the value.
TEST_F(CharacterFileTest, TimelineRowsAreTakenUpToTheMostATimelineHolds)
{
    // An empty refusal marks a count that is accepted. For the refused ones the rows stay at 3,
    // the default of a new character.
    struct Case {
        const char* count;
        int taken;
        const char* refusal;
    };
    // 10000 and 10001 sit on either side of the limit. 2147483648 is one more than a signed 32-bit
    // integer holds, so it must be compared before it is narrowed, or the message could not name
    // the value as written.
    const Case cases[] = {
        {"10000", 10000, ""},
        {"10001", 3,
         "The attribute timelineTrackCount of <Character> is 10001, above 10000: the most rows a character's "
         "timeline holds"},
        {"2147483648", 3, "The attribute timelineTrackCount of <Character> is 2147483648, above 10000"},
    };
    for (auto reader : {&CharacterData::loadFromElement, &CharacterData::loadUserEditableParts}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.count);
            CharacterData character;
            // Witness that a refusal comes first: the text names the character "After", so
            // "Before" survives if nothing was read ahead of the check.
            character.setName("Before");
            const std::string text = std::string("<Character name=\"After\" timelineTrackCount=\"") + c.count + "\"/>";
            const std::string refusal = messageOf([&] { read(character, text, reader); });
            // The refusal is looked for as a part of the message, as the last case gives just its
            // beginning. The accepted case relies on messageOf answering "no exception" when
            // nothing is thrown.
            if (*c.refusal)
                EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
            else
                EXPECT_EQ(refusal, "no exception");
            EXPECT_EQ(character.getTimelineTrackCount(), c.taken);
            EXPECT_EQ(character.getName(), *c.refusal ? "Before" : "After");
        }
    }
}

TEST_F(CharacterFileTest, PathsWrittenWithBackslashesAreRead)
{
    CharacterData character;
    // The doubled backslashes are C++ escapes; the XML holds single ones. Both paths come back
    // with forward slashes.
    read(character, "<Character pathName=\"characters\\robot.kpc\" asfPath=\"skeletons\\robot.asf\"/>");
    EXPECT_EQ(character.getPathName(), "characters/robot.kpc");
    EXPECT_EQ(character.getAsfPath(), "skeletons/robot.asf");
}

TEST_F(CharacterFileTest, ABodyPartWithoutAJointGetsANullJointNamedAfterIt)
{
    CharacterData character;
    read(character, "<Character><MetaBodies><MetaBody name=\"Arm\"/></MetaBodies></Character>");
    // The joint's name is the body part's name with "Root" added: "Arm" gives "ArmRoot". The joint
    // goes between the two, so the chain is character, joint, body part.
    QXData::StoredJoint* joint = character.findRelationship("ArmRoot");
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getMetaBodyName1(), "Arm");
    EXPECT_EQ(character.getMetaBody("Arm").getParent(), joint);
    EXPECT_EQ(joint->getParent(), &character);
    // The made joint is saved like a stored one, so the file then names a joint for "Arm"
    // explicitly.
    const std::string saved = savedText(character, dir);
    EXPECT_NE(saved.find("<Relationships>\n\t\t<Null name=\"ArmRoot\" metaBody=\"Arm\"/>"), std::string::npos) << saved;
}

TEST_F(CharacterFileTest, ATopLevelRootJointIsWrittenAsRoot)
{
    CharacterData character;
    // A root joint writes into the element it is handed and adds none itself. The expected "Root"
    // element must therefore come from the character, which has to treat a root differently from
    // other top-level joints.
    auto root = std::make_unique<characterfile::FileJoint>("Root", true);
    root->setName("Extra");
    character.addTopLevelRelationship(std::move(root));
    const std::string saved = savedText(character, dir);
    EXPECT_NE(saved.find("<Relationships>\n\t\t<Root name=\"Extra\"/>\n\t</Relationships>"), std::string::npos)
        << saved;
}

// Mended: the flag is written either way, so a set flag comes back; a
// missing attribute leaves the flag as it is.
TEST_F(CharacterFileTest, TheDefaultCollisionModelFlagSurvivesASaveAndARead)
{
    CharacterData written;
    written.setCreateDefaultCollisionModel(true);
    written.save((dir / "flag.kpc").string());
    EXPECT_NE(TempDir::readFile(dir / "flag.kpc").find("createDefaultCollisionModel=\"true\""), std::string::npos);
    // This local hides the fixture's read function, which is why the loop below has to call it
    // through "this".
    CharacterData read;
    read.load((dir / "flag.kpc").string());
    EXPECT_TRUE(read.getCreateDefaultCollisionModel());

    struct Case {
        const char* text;
        bool before;
        bool after;
    };
    // Each case starts from a chosen flag, because an absent attribute and a false one look alike
    // on a new character. "yes" counts as a value that isn't true: it clears a set flag and is not
    // passed over like an absent attribute.
    const Case cases[] = {
        {"<Character/>", true, true},
        {"<Character/>", false, false},
        {"<Character createDefaultCollisionModel=\"true\"/>", false, true},
        {"<Character createDefaultCollisionModel=\"false\"/>", true, false},
        {"<Character createDefaultCollisionModel=\"yes\"/>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CharacterData character;
        character.setCreateDefaultCollisionModel(c.before);
        this->read(character, c.text);
        EXPECT_EQ(character.getCreateDefaultCollisionModel(), c.after);
    }
}

TEST_F(CharacterFileTest, TheUserEditablePartsAreTheBodyJointsAndSettings)
{
    CharacterData character;
    // The character gets contents of its own first, so that the checks at the end can tell parts
    // left alone from parts that were replaced.
    character.addCalibration("Mine", nullptr);
    character.setTypeName("walker");
    character.setVirtualMuscleBodies("Mine", {"A"});
    // The same file gives sensors, effectors and markers to the whole-file reader, so finding none
    // below means this reader passed them over.
    read(character, TempDir::readFile(kCharacters + "full.kpc"), &CharacterData::loadUserEditableParts);

    EXPECT_EQ(character.getName(), "Robot");
    EXPECT_EQ(character.getTimelineTrackCount(), 5);
    EXPECT_FLOAT_EQ(character.getScaleFactor(), 1.25f);
    EXPECT_EQ(character.getPathName(), "characters/robot.kpc");
    EXPECT_EQ(keysOf(character.getMetaBodies()), (Names{"Chest", "Pelvis", "Stone"}));
    EXPECT_EQ(keysOf(character.getTopLevelRelationships()), (Names{"StoneRoot"}));
    EXPECT_EQ(keysOf(character.getRelationships()), (Names{"Spine"}));
    // What comes with the character's file stays as it was.
    EXPECT_EQ(character.getTypeName(), "walker");
    EXPECT_EQ(character.getCharacterVersion(), 5);
    // The file's own calibration "Default" must not join "Mine", and the muscle entry for "Spine"
    // must not join the one set above.
    EXPECT_EQ(keysOf(character.getCalibrations()), (Names{"Mine"}));
    EXPECT_TRUE(character.getSensors().empty());
    EXPECT_TRUE(character.getEffectors().empty());
    EXPECT_TRUE(character.getMarkers().empty());
    EXPECT_EQ(character.getExpressionManager().size(), 0u);
    EXPECT_EQ(keysOf(character.getVirtualMuscleSelection()), (Names{"Mine"}));
}

TEST_F(CharacterFileTest, TheNonEditablePartsComeWithTheFile)
{
    // The editable half first, as the upgrade reads it from the scene.
    CharacterData character;
    // The scene's values differ from the file's on purpose: the file says "Robot" and 1.25, so
    // "Scene" and 2 at the end show which source won. "Added" is not in the file, and the file's
    // "Stone" is left out here.
    read(character, "<Character name=\"Scene\" scaleFactor=\"2\"><MetaBodies><MetaBody name=\"Chest\"/>"
                    "<MetaBody name=\"Pelvis\"/><MetaBody name=\"Added\"/></MetaBodies>"
                    "<Relationships><Hinge name=\"Spine\" metaBody=\"Chest\"/></Relationships></Character>");
    // This has to come second. The file's markers look for their parents by name, and a parent
    // that can't be found makes the read fail; "Tip" needs "Chest" and "Knee" needs "Spine".
    read(character, TempDir::readFile(kCharacters + "full.kpc"), &CharacterData::loadNonEditableParts);

    EXPECT_EQ(character.getName(), "Scene");
    EXPECT_FLOAT_EQ(character.getScaleFactor(), 2.0f);
    // "Stone" did not come in with the file and "Added" was not taken away, so the body parts stay
    // those of the scene.
    EXPECT_EQ(keysOf(character.getMetaBodies()), (Names{"Added", "Chest", "Pelvis"}));
    EXPECT_EQ(character.getTypeName(), "walker");
    EXPECT_EQ(keysOf(character.getSensors()), (Names{"Eye"}));
    EXPECT_EQ(keysOf(character.getEffectors()), (Names{"Arms", "Bend"}));
    EXPECT_EQ(keysOf(character.getCalibrations()), (Names{"Default"}));
    EXPECT_EQ(keysOf(character.getDesiredPoses()), (Names{"Crouch"}));
    EXPECT_EQ(keysOf(character.getControllerConnectors()), (Names{"Joystick"}));
    EXPECT_EQ(keysOf(character.getMarkers()), (Names{"Knee", "Tip"}));
    EXPECT_EQ(character.findMarker("Knee")->getParent(), character.findRelationship("Spine"));
    EXPECT_EQ(character.getExpressionManager().size(), 1u);
    EXPECT_EQ(keysOf(character.getVirtualMuscleSelection()), (Names{"Spine"}));
    EXPECT_EQ(character.getCharacterVersion(), 5);
}

TEST_F(CharacterFileTest, VirtualMusclesListTheNamesOfAnyChildren)
{
    CharacterData character;
    read(character,
         "<Character><VirtualMuscleSelection><VirtualMuscle name=\"Biceps\"><MetaBody name=\"Upper\"/>"
         "<Anything name=\"Lower\"/></VirtualMuscle><VirtualMuscle><MetaBody name=\"X\"/></VirtualMuscle>"
         "<Other name=\"Ignored\"/></VirtualMuscleSelection></Character>",
         &CharacterData::loadNonEditableParts);
    // Entries must be "VirtualMuscle" elements, but what stands inside them may have any tag. An
    // entry without a name is kept under the empty key. "Upper" stays before "Lower", so the
    // file's order is kept and not sorted, and none of the names has to belong to a body part of
    // the character.
    EXPECT_EQ(character.getVirtualMuscleSelection(),
              (CharacterData::VirtualMuscleSelection{{"", {"X"}}, {"Biceps", {"Upper", "Lower"}}}));
}

TEST_F(CharacterFileTest, FailuresNameTheKindAndTheName)
{
    // The whole message is compared, so the kind word in it is fixed too, such as
    // "RelationshipData" for a joint or "MarkerParent" for the place a marker hangs from.
    struct Case {
        const char* text;
        const char* message;
    };
    // Each part is refused on its second appearance under the same key. For connectors that key is
    // "controllerName", for the others "name". The effectors carry no type and so go through the
    // group kind. The last case fails on a parent that doesn't exist, not on a duplicate.
    const Case cases[] = {
        {"<Character><MetaBodies><MetaBody name=\"Arm\"/><MetaBody name=\"Arm\"/></MetaBodies></Character>",
         "MetaBodyData with the name 'Arm' already exists."},
        {"<Character><Sensors><Sensor name=\"Eye\"/><Sensor name=\"Eye\"/></Sensors></Character>",
         "SensorData with the name 'Eye' already exists."},
        {"<Character><Effectors><Effector name=\"E\"/><Effector name=\"E\"/></Effectors></Character>",
         "EffectorData with the name 'E' already exists."},
        {"<Character><Calibrations><Calibration name=\"C\"/><Calibration name=\"C\"/></Calibrations></Character>",
         "CalibrationData with the name 'C' already exists."},
        {"<Character><DesiredPoses><DesiredPose name=\"P\"/><DesiredPose name=\"P\"/></DesiredPoses></Character>",
         "DesiredPoseData with the name 'P' already exists."},
        {"<Character><ControllerConnectors><ControllerConnector controllerName=\"K\"/>"
         "<ControllerConnector controllerName=\"K\"/></ControllerConnectors></Character>",
         "ControllerConnectorData with the name 'K' already exists."},
        {"<Character><Relationships><Null name=\"J\"/><Null name=\"J\"/></Relationships></Character>",
         "RelationshipData with the name 'J' already exists."},
        {"<Character><MetaBodies><MetaBody name=\"Arm\"/></MetaBodies><Markers><Marker name=\"M\" "
         "metaBody=\"Arm\"/><Marker name=\"M\" metaBody=\"Arm\"/></Markers></Character>",
         "Marker with the name 'M' already exists."},
        {"<Character><Markers><Marker name=\"M\" metaBody=\"Nowhere\"/></Markers></Character>",
         "MarkerParent with the name 'Nowhere' could not be found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new character for each case, so parts read before a failure can't turn up as
        // duplicates in the next one.
        CharacterData character;
        EXPECT_EQ(messageOf([&] { read(character, c.text, &CharacterData::loadFromElement); }), c.message);
    }
}

TEST_F(CharacterFileTest, ABodyPartReadIntoACharacterThatHoldsItFails)
{
    CharacterData character;
    const std::string text = "<Character><MetaBodies><MetaBody name=\"Arm\"/></MetaBodies></Character>";
    // The first read succeeds and leaves "Arm" in place. Reading adds to what the character holds
    // and doesn't empty it first, so the same text fails the second time.
    read(character, text, &CharacterData::loadFromElement);
    EXPECT_EQ(messageOf([&] { read(character, text, &CharacterData::loadFromElement); }),
              "MetaBodyData with the name 'Arm' already exists.");
}

TEST_F(CharacterFileTest, UnreadableFilesFailWithTheFileNamed)
{
    CharacterData character;
    const std::string missing = (dir / "missing.kpc").string();
    EXPECT_THROW(character.load(missing), IOException);
    // The text is a complete element of 12 characters, and the same text is accepted when read
    // from memory in other tests. The refusal is about the length of the file, not its contents.
    TempDir::writeFile(dir / "short.kpc", "<Character/>");
    EXPECT_EQ(messageOf([&] { character.load((dir / "short.kpc").string()); }),
              "file too short: " + (dir / "short.kpc").string());
}

TEST_F(CharacterFileTest, DescriptionLinesFollowTheKindOfCharacter)
{
    // Needs to be a file that exists, since the source line shows a path just when the file is
    // there.
    const std::string existing = kCharacters + "fresh.kpc";
    struct Case {
        const char* typeName;
        const char* name;
        const char* displayName;
        std::string path;
        Names lines;
    };
    // The "Name" line prefers the display name and the "ID" line keeps the plain name: "box" shown
    // as "crate" gives "Name: Crate" and "ID: Box". An empty name still gets its "Name" line but
    // no "ID". An empty path gives no source line, while a path to no file gives "Unavailable".
    // The "Version" line belongs to simulation characters.
    const Case cases[] = {
        {"walker", "robot", "", "", {"Simulation Character", "Version: Walker", "Name: Robot", "ID: Robot"}},
        {"animatableProp", "box", "crate", "", {"Prop Character", "Name: Crate", "ID: Box"}},
        {"", "", "", "", {"Reference Character", "Name: "}},
        {"referenceCharacter", "ref", "", existing,
         {"Reference Character", "Name: Ref", "ID: Ref", "Source File: " + existing}},
        {"walker", "robot", "", "gone.kpc",
         {"Simulation Character", "Version: Walker", "Name: Robot", "ID: Robot", "Source File: Unavailable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        CharacterData character;
        character.setTypeName(c.typeName);
        // The qualified calls go straight to the node's setters, past any version the character
        // may have of its own.
        character.TransformNode::setName(c.name);
        character.TransformNode::setDisplayName(c.displayName);
        character.setPathName(c.path);
        Names lines;
        character.getDescriptionLines(lines);
        EXPECT_EQ(lines, c.lines);
    }
}

// A project that names no locations: the shipped system project answers.
TEST_F(CharacterFileTest, AnOlderFileOpensOnThePlainInstallation)
{
    // Declared before the character so that it is in place for the load and outlives it.
    FileProject project;
    project.loadFromString(std::string("<Project/>"));
    CharacterData character;
    // Checks that the upgrade gets through without an exception, and nothing about its result,
    // which depends on the rigs the system project leads to.
    EXPECT_NO_THROW(character.load(kCharacters + "old.kpc"));
}

// A project whose "CharacterRigs" location is a temporary folder, current
// for the fixture's lifetime.
class CharacterRigsTest : public CharacterFileTest {
protected:
    // Makes the rig folder but leaves it empty, so that a test chooses between an upgrade with the
    // standard rig and one without.
    void SetUp() override
    {
        CharacterFileTest::SetUp();
        std::filesystem::create_directories(dir / "CharacterRigs");
        project = std::make_unique<FileProject>();
        project->loadFromString("<Project><Locations><Location name=\"CharacterRigs\" path=\"" +
                                (dir / "CharacterRigs/").string() + "\"/></Locations></Project>");
    }
    // Call this before loading, as the upgrade takes place during the load, and once per test, as
    // copy_file fails when the target exists. The copy's name differs from the source's: it is the
    // rig's file name within the location.
    void installStandardRig()
    {
        std::filesystem::copy_file(std::string(KESTROVA_TEST_DATA_DIR) + "/rig/rigs/standard.kpc",
                                   dir / "CharacterRigs" / "Standard Character Rig.kpc");
    }
    // Looks at direct children only, in child order, and skips nodes of other types. A
    // characterization nested in another is found by calling this again on the outer one.
    static Names characterizationNames(const ObjectNode& node)
    {
        Names names;
        for (ObjectNode* child : node.getChildren())
            if (dynamic_cast<QXData::Characterization*>(child))
                names.push_back(child->getName());
        return names;
    }

    // Belongs to the derived class, so it is destroyed before the folder its location points to.
    std::unique_ptr<FileProject> project;
};

TEST_F(CharacterRigsTest, AnOlderFileMovesItsCharacterizationsIntoTheStandardRig)
{
    installStandardRig();
    CharacterData character;
    character.load(kCharacters + "old.kpc");

    // The old file holds "Standard Character Rig" and "Walk" directly below the character. After
    // the upgrade the standard rig is the one left there, and the old two sit inside it with
    // "Settings: " put before their names.
    EXPECT_EQ(characterizationNames(character), (Names{QXData::RigManager::kDefaultRigType}));
    QXData::Characterization* standard = character.findCharacterization(QXData::RigManager::kDefaultRigType);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(characterizationNames(*standard),
              (Names{"Settings: Standard Character Rig", "Settings: Walk"}));
    // The standard rig's node takes the old node's place and body part.
    auto* hips = dynamic_cast<QXData::RigNode*>(standard->getChild("Hips"));
    // Asserted because a failed cast gives null and the checks below go through the pointer.
    ASSERT_NE(hips, nullptr);
    // The node comes from the rig file, but its body part and its position were taken over from
    // the old file; (3, 1) is the second coordinate in the translation row.
    EXPECT_EQ(hips->getMetaBodyName(), "OldPelvis");
    EXPECT_FLOAT_EQ(hips->getCurrentTM()(3, 1), 2.0f);
    // No node of this name is found directly below the standard rig after the upgrade.
    EXPECT_EQ(standard->getChild("Tail"), nullptr);
    EXPECT_TRUE(character.hasRigFile());
}

TEST_F(CharacterRigsTest, WithoutTheStandardRigTheUpgradeOnlyRenames)
{
    CharacterData character;
    character.load(kCharacters + "old.kpc");
    // The names get the same prefix as with the rig installed, but the characterizations stay
    // directly below the character.
    EXPECT_EQ(characterizationNames(character), (Names{"Settings: Standard Character Rig", "Settings: Walk"}));
    EXPECT_FALSE(character.hasRigFile());
}

TEST_F(CharacterRigsTest, CurrentFilesAndTheEnvironmentAreNeverUpgraded)
{
    // The rig is installed so that an upgrade would be possible; names left unchanged then mean
    // that it was declined.
    installStandardRig();
    std::string current = TempDir::readFile(kCharacters + "old.kpc");
    // Replacing zero characters inserts the version in front of the first "typeName". The file
    // must contain that word: otherwise the search gives npos and replace throws
    // std::out_of_range.
    current.replace(current.find("typeName"), 0, "characterVersion=\"5\" ");
    CharacterData character;
    read(character, current, &CharacterData::loadFromElement);
    EXPECT_EQ(characterizationNames(character), (Names{"Standard Character Rig", "Walk"}));

    // The environment gets the file without the inserted version, so here it is the kind of
    // character that prevents the upgrade, not the version.
    QXData::BackGroundData environment;
    environment.load(kCharacters + "old.kpc");
    EXPECT_EQ(characterizationNames(environment), (Names{"Standard Character Rig", "Walk"}));
    EXPECT_FALSE(environment.hasRigFile());
}

TEST_F(CharacterFileTest, TheEnvironmentKeepsItsIdentityAndItsBackground)
{
    QXData::BackGroundData environment;
    EXPECT_EQ(environment.getName(), "background");
    EXPECT_EQ(environment.getDisplayName(), "Environment");
    EXPECT_EQ(environment.getTypeName(), "environmentCharacter");
    EXPECT_TRUE(environment.isEditTarget());
    EXPECT_EQ(environment.getRenderableType(), QXData::BackGroundData::kEnvironmentRenderableType);

    // All three attributes contradict the environment's identity, and none of them may take
    // effect.
    read(environment, "<Character name=\"Other\" displayName=\"Elsewhere\" typeName=\"walker\"/>",
         &CharacterData::loadFromElement);
    EXPECT_EQ(environment.getName(), "background");
    EXPECT_EQ(environment.getDisplayName(), "Environment");
    EXPECT_EQ(environment.getTypeName(), "environmentCharacter");
    // The element holds no body parts, yet "background" is there after the read.
    EXPECT_EQ(keysOf(environment.getMetaBodies()), (Names{"background"}));
    QXData::MetaBodyData& background = environment.getMetaBody("background");
    // The background hangs from the root joint itself. An ordinary body part without a joint would
    // get a "Null" joint of its own instead, as "Arm" does above.
    EXPECT_EQ(background.getOwnerJoint(), environment.getRoot());
    EXPECT_EQ(background.getParent(), environment.getRoot());
    EXPECT_EQ(environment.getRoot()->getMetaBodyName1(), "background");

    // The round trip has to end with one "background" again, neither doubled nor refused as a
    // duplicate.
    environment.save((dir / "environment.kpc").string());
    QXData::BackGroundData again;
    again.load((dir / "environment.kpc").string());
    EXPECT_EQ(again.getName(), "background");
    EXPECT_EQ(again.getDisplayName(), "Environment");
    EXPECT_EQ(again.getTypeName(), "environmentCharacter");
    EXPECT_EQ(keysOf(again.getMetaBodies()), (Names{"background"}));
    Names lines;
    again.getDescriptionLines(lines);
    // An environment describes itself in one line, without the name, ID or source lines that other
    // kinds give.
    EXPECT_EQ(lines, (Names{"Environment Character"}));
}

TEST_F(CharacterFileTest, AMergeAddsTheOtherEnvironmentsModelsAndBodiesUnderFreeNames)
{
    QXData::BackGroundData environment;
    // Both sides have a "background" with a collision model of that name, and both have a "Rock",
    // so models and body parts each meet a clash.
    read(environment, "<Character><MetaBodies><MetaBody name=\"background\"><CollisionSurface name=\"background\"/>"
                      "</MetaBody><MetaBody name=\"Rock\"/></MetaBodies></Character>",
         &CharacterData::loadFromElement);
    CharacterData other;
    read(other, "<Character><MetaBodies><MetaBody name=\"background\"><CollisionSurface name=\"background\"/>"
                "<CollisionSurface name=\"box\"/></MetaBody><MetaBody name=\"Rock\"><CollisionSurface "
                "name=\"pebble\"/></MetaBody></MetaBodies></Character>",
         &CharacterData::loadFromElement);
    // Read models are numbered, so both of the other's models are added
    // under names free here.
    ASSERT_EQ(keysOf(environment.getMetaBody("background").getCollisionModels()), (Names{"background01"}));
    environment.mergeFrom(other);

    // On reading, "background" became "background01" on both sides, so the other's copy moves on
    // to "background02". Its "box01" was free and keeps its number.
    EXPECT_EQ(keysOf(environment.getMetaBody("background").getCollisionModels()),
              (Names{"background01", "background02", "box01"}));
    // The two backgrounds are joined into one, while the other's "Rock" comes in beside the
    // present one as "Rock01".
    EXPECT_EQ(keysOf(environment.getMetaBodies()), (Names{"Rock", "Rock01", "background"}));
    EXPECT_EQ(keysOf(environment.getMetaBody("Rock01").getCollisionModels()), (Names{"pebble01"}));
    // The merge copies: the other character keeps its body parts under their old names.
    EXPECT_EQ(keysOf(other.getMetaBodies()), (Names{"Rock", "background"}));

    // An environment without "background" gives only its other body parts.
    CharacterData bare;
    read(bare, "<Character><MetaBodies><MetaBody name=\"Tree\"/></MetaBodies></Character>",
         &CharacterData::loadFromElement);
    environment.mergeFrom(bare);
    EXPECT_EQ(keysOf(environment.getMetaBody("background").getCollisionModels()),
              (Names{"background01", "background02", "box01"}));
    // "Tree" was free here, yet its copy is called "Tree01", so a merged body part gets a number
    // even without a clash.
    EXPECT_EQ(keysOf(environment.getMetaBodies()), (Names{"Rock", "Rock01", "Tree01", "background"}));
}

TEST_F(CharacterFileTest, AMergedBodyPartWithAnInertialBodyGetsItsMarkers)
{
    QXData::BackGroundData environment;
    read(environment, "<Character><MetaBodies><MetaBody name=\"Rock\"/></MetaBodies></Character>",
         &CharacterData::loadFromElement);
    CharacterData other;
    // "Rock" has a sphere as its inertial body and "Tree" has none, so markers may come from
    // "Rock" alone.
    read(other, "<Character><MetaBodies><MetaBody name=\"Rock\"><InertialBody><Geometry type=\"Sphere\" "
                "param0=\"0.5\"/></InertialBody></MetaBody><MetaBody name=\"Tree\"/></MetaBodies></Character>",
         &CharacterData::loadFromElement);
    environment.mergeFrom(other);

    // Named after the copy's new name; a body part without an inertial body
    // has none.
    Names markers = keysOf(environment.getMarkers());
    // The names are built from the body part's new name, the marker's number and the shape:
    // "Rock01", "M2" and "-Sphere" make "Rock01M2-Sphere".
    EXPECT_EQ(markers, (Names{"Rock01M0-Sphere", "Rock01M1-Sphere", "Rock01M2-Sphere", "Rock01M3-Sphere"}));
    QXData::MetaBodyData& rock = environment.getMetaBody("Rock01");
    for (const std::string& name : markers) {
        // Not checked for null, as the name was just taken from the environment's own markers.
        QXData::Marker* marker = environment.findMarker(name);
        EXPECT_EQ(marker->getParent(), &rock);
        EXPECT_EQ(marker->getAttachmentName(), "Rock01");
    }
    // The sphere's param0 of 0.5 appears as the marker's third coordinate. Exact comparison works
    // because 0.5 has an exact binary form.
    EXPECT_EQ(environment.findMarker("Rock01M2-Sphere")->getLocalTM()(3, 2), 0.5f);
}

// --- Lookups ---

class CharacterLookupTest : public CharacterFileTest {
protected:
    // The base must run first: loading needs the stored kinds to be registered.
    void SetUp() override
    {
        CharacterFileTest::SetUp();
        character.load(kCharacters + "full.kpc");
    }
    // Built after the base fixture's joint creator and destroyed before it, so the creator is
    // there for the character's whole life.
    CharacterData character;
};

TEST_F(CharacterLookupTest, ABareNameIsANodeSymbolACalibrationASensorOrAPose)
{
    character.addCalibration("scaleFactor", nullptr);
    struct Case {
        const char* name;
        const char* text;   // the string answer, or null
        float number;       // the number answer when there is no text
        bool null;
    };
    // A calibration and a pose answer with their own names, a sensor with a number, here 0.75 for
    // "Eye". An unknown name gives a null value and no exception.
    const Case cases[] = {
        {"Default", "Default", 0.0f, false},
        {"Crouch", "Crouch", 0.0f, false},
        {"Eye", nullptr, 0.75f, false},
        {"Nothing", nullptr, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExprParser::ValuePtr value = character.getSymbol(c.name);
        EXPECT_EQ(ExprParser::isNullValue(value), c.null);
        // A null value has nothing further to compare.
        if (c.null)
            continue;
        if (c.text)
            EXPECT_EQ(textOf(value), c.text);
        else
            EXPECT_FLOAT_EQ(std::stof(textOf(value)), c.number);
    }
    // A node symbol wins over a calibration of the same name.
    ExprParser::ValuePtr plain = static_cast<TransformNode&>(character).TransformNode::getSymbol("visible");
    // The node's own answer was fetched before a calibration took the same name. If it were null,
    // the comparison below would say nothing about which of the two wins.
    ASSERT_FALSE(ExprParser::isNullValue(plain));
    character.addCalibration("visible", nullptr);
    EXPECT_EQ(textOf(character.getSymbol("visible")), textOf(plain));
}

TEST_F(CharacterLookupTest, NameListsFollowKeyOrder)
{
    Names names;
    character.getChildNames(names);
    EXPECT_EQ(names, (Names{"Calibrations", "DesiredPoses", "Effectors", "Joints", "Markers", "MetaBodies", "Sensors"}));
    names.clear();
    character.getChildSymbol("Joints")->getChildNames(names);
    // "StoneRoot" stands before "Spine" although it sorts after it: the top-level joints are
    // listed first, then those further down, each group in key order. The root joint is not
    // listed.
    EXPECT_EQ(names, (Names{"StoneRoot", "Spine"}));
    names.clear();
    character.getChildSymbol("Markers")->getChildNames(names);
    EXPECT_EQ(names, (Names{"Knee", "Tip"}));
    auto unnamed = std::make_unique<QXData::MetaBodyData>();
    // A body part under the empty key may be held, but the list of part names below leaves it out.
    character.addMetaBody("", std::move(unnamed));
    names.clear();
    character.getPartNames(names);
    EXPECT_EQ(names, (Names{"Chest", "Pelvis", "Stone"}));
    names.clear();
    // Asked through the base class, a body part reports no parts of its own.
    static_cast<ObjectNode&>(*character.findMetaBody("Chest")).getPartNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(CharacterLookupTest, VirtualMusclesWithinTheSelectedBodyParts)
{
    // A joint is found when its whole list lies within the selection. "root" has an empty list and
    // so fits any selection, even an empty one. "Lost" is no joint of this character and also asks
    // for a body part that isn't there, so it must not turn up.
    character.setVirtualMuscleBodies("StoneRoot", {"Stone"});
    character.setVirtualMuscleBodies("Spine", {"Chest", "Pelvis"});
    character.setVirtualMuscleBodies("root", {});
    character.setVirtualMuscleBodies("Lost", {"Chest", "Ghost"});
    ObjectNode* chest = character.findMetaBody("Chest");
    ObjectNode* pelvis = character.findMetaBody("Pelvis");
    ObjectNode* stone = character.findMetaBody("Stone");
    struct Case {
        std::vector<ObjectNode*> selected;
        Names found;
    };
    // "Spine" needs both "Chest" and "Pelvis": with "Chest" alone it is left out. The bodies are
    // given in a different order from the stored lists, so order must not matter.
    const Case cases[] = {
        {{}, {"root"}},
        {{pelvis, chest}, {"Spine", "root"}},
        {{chest}, {"root"}},
        {{stone, chest, pelvis}, {"Spine", "StoneRoot", "root"}},
    };
    for (const Case& c : cases) {
        std::vector<QXData::StoredJoint*> joints;
        character.findVirtualMusclesWithin(c.selected, joints);
        Names found;
        for (QXData::StoredJoint* joint : joints)
            found.push_back(joint->getName());
        // Both sides are sorted, so the test fixes which joints are found and not their order.
        std::sort(found.begin(), found.end());
        Names expected = c.found;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
}

TEST_F(CharacterLookupTest, RemovingAJointsEffectorsClearsThemFromEveryCalibration)
{
    // "Twist" acts on the joint to be cleared and "Grip" on another, so the removal has to tell
    // them apart.
    auto second = std::make_unique<FileEffector>();
    second->setName("Twist");
    second->setJointName("Spine");
    character.addEffector("Twist", std::move(second));
    auto other = std::make_unique<FileEffector>();
    other->setName("Grip");
    other->setJointName("StoneRoot");
    character.addEffector("Grip", std::move(other));
    // A second calibration, so that clearing the first one alone would not pass.
    character.addCalibration("Walk", nullptr);
    for (const char* calibration : {"Default", "Walk"})
        for (const char* effector : {"Twist", "Grip"})
            character.getCalibration(calibration).addVariables(effector, std::make_unique<QXData::HingeCalibrationVariables>());

    character.removeEffectorsOfJoint("Spine");
    // "Bend" from the file goes along with "Twist". The group "Arms" stays.
    EXPECT_EQ(keysOf(character.getEffectors()), (Names{"Arms", "Grip"}));
    for (const char* calibration : {"Default", "Walk"})
        EXPECT_EQ(keysOf(character.getCalibration(calibration).getEntries()), (Names{"Grip"})) << calibration;
}

TEST_F(CharacterLookupTest, EligibilityFollowsTheKindOfCharacter)
{
    // The loaded character is a "walker" and stands for the user's kinds. The reference character
    // stands for the special ones, and the environment has a column of its own because it differs
    // from them for kinds 5 and 6.
    CharacterData reference;
    reference.setTypeName(CharacterData::kReferenceTypeName);
    QXData::BackGroundData environment;
    struct Case {
        int kind;
        bool user;
        bool special;
        bool environment;
    };
    // Kinds 1 and 2 are for user characters alone, 5 and 6 for those and the special ones, and 7
    // for none. 10 and -1 lie just outside the other numbers and must be answered with false, not
    // with an error.
    const Case cases[] = {
        {0, true, true, true},   {1, true, false, false},  {2, true, false, false}, {3, true, true, true},
        {4, true, true, true},   {5, true, true, false},   {6, true, true, false},  {7, false, false, false},
        {8, true, true, true},   {9, true, true, true},    {10, false, false, false}, {-1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(character.isEligible(c.kind), c.user);
        EXPECT_EQ(reference.isEligible(c.kind), c.special);
        EXPECT_EQ(environment.isEligible(c.kind), c.environment);
    }
}

} // namespace
