/*
 * Checks how a CharacterData acts towards the scene it is placed in: numbering of names, marker
 * colour, scaling, removal, pair editing and access to its root channel. Most tests build a
 * CharacterWorld, attach a character with setWorld, make one change, then compare the getters with
 * the world's log. Tests that look at joints install a JointCreatorScope and read its journal; it
 * is declared before the character under test, because the journalling joints keep a reference to
 * that journal and must be gone before it is.
 */
#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLNames.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"
#include "scene/model/characters/tests/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using charactertest::CharacterWorld;
using charactertest::JointCreatorScope;
using charactertest::namedCharacter;
using charactertest::TestEnvironment;

namespace {

class CharacterWorldTest : public ::testing::Test {
protected:
    // GoogleTest runs this before each test of the fixture, so a test picked out by a filter gets
    // the same registration as a full run.
    void SetUp() override { nodetest::registerOnce(); }
};

// Digits at the end of the asked name are dropped and the lowest free number of at least two
// digits is added. "Walker05" becomes the base "Walker"; 01 and 02 are taken, so it gets
// "Walker03", not 05. After "Robot09" the number simply grows to "Robot10".
TEST_F(CharacterWorldTest, NamesAreNumberedAgainstTheWorldsCharacters)
{
    struct Case {
        const char* asked;
        std::vector<const char*> others;
        const char* given;
    };
    const Case cases[] = {
        {"Walker", {"Walker01", "Walker02"}, "Walker03"},
        {"Walker05", {"Walker01", "Walker02"}, "Walker03"},
        {"Robot", {}, "Robot01"},
        {"Robot7", {"Robot01"}, "Robot02"},
        {"Robot", {"Robot01", "Robot02", "Robot03", "Robot04", "Robot05", "Robot06", "Robot07", "Robot08", "Robot09"},
         "Robot10"},
        {"2049", {}, "204901"}, // nothing but digits: the whole name is the base
        {"", {}, "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        CharacterWorld world;
        // The world's list holds plain pointers; this vector owns the characters and keeps them
        // alive while their names are looked up.
        std::vector<std::unique_ptr<CharacterData>> others;
        for (const char* name : c.others)
            others.push_back(namedCharacter(world, name));
        CharacterData character;
        // The world has to be attached before the name is set: a name given without a world is
        // stored unnumbered, as namedCharacter relies on.
        character.setWorld(&world);
        character.setName(c.asked);
        EXPECT_EQ(c.given, character.getName());
    }
}

// The display name comes from the first name given, here "walker01" set outside the world, with
// its first letter raised. Later renames leave it alone, which is why no "display" line turns up
// in the log.
TEST_F(CharacterWorldTest, RenamingTellsTheWorldAndSetsTheDisplayNameOnce)
{
    CharacterWorld world;
    auto owned = namedCharacter(world, "walker01"); // named outside the World: as given
    CharacterData& walker = *owned;
    EXPECT_EQ("walker01", walker.getName());
    walker.setWorld(&world);
    // Clears whatever attaching may have logged, so that the next comparison sees the rename
    // alone.
    world.log.clear();

    // The character's own name is taken too: the next number is given.
    walker.setName("walker01");
    EXPECT_EQ("walker02", walker.getName());
    // The order matters: the old name is forgotten before the new one is registered.
    EXPECT_EQ((std::vector<std::string>{"forget walker01", "register walker02"}), world.log);
    EXPECT_EQ("Walker01", walker.getDisplayName()) << "the display name starts with an upper-case letter";

    world.log.clear();
    walker.setName("runner");
    EXPECT_EQ("runner01", walker.getName());
    EXPECT_EQ("Walker01", walker.getDisplayName()) << "a display name once set stays";

    // A reset keeps the name but takes it out of the World's symbol table.
    world.log.clear();
    walker.reset();
    EXPECT_EQ("runner01", walker.getName());
    EXPECT_EQ(std::vector<std::string>{"forget runner01"}, world.log);
}

// Unlike names, display names get a number only on a clash: "Villain" stays as it is, while "Hero"
// becomes "Hero01". "Environment" counts as taken even though no character here bears it. Dots
// turn into underscores before the result is stored, so "Hero." ends as "Hero_" and needs no
// number. An empty name or the current one changes nothing and is not reported to the world.
TEST_F(CharacterWorldTest, DisplayNamesAreUniqueAndNeverTheEnvironments)
{
    struct Case {
        const char* asked;
        const char* given;
        bool notified;
    };
    const Case cases[] = {
        {"Hero", "Hero01", true},           {"Villain", "Villain", true},
        {"Environment", "Environment01", true}, {"my.robot.v2", "my_robot_v2", true},
        {"Hero.", "Hero_", true},           {"", "Start", false},
        {"Start", "Start", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        CharacterWorld world;
        auto hero = namedCharacter(world, "Hero");
        CharacterData character;
        // Set before the world is attached, so this first display name leaves no line in the log
        // and an empty log later means that the asked name was not reported.
        character.setDisplayName("Start");
        character.setWorld(&world);
        character.setDisplayName(c.asked);
        EXPECT_EQ(c.given, character.getDisplayName());
        EXPECT_EQ(c.notified ? std::vector<std::string>{std::string("display ") + c.given} : std::vector<std::string>{},
                  world.log);
    }
}

// Loading bypasses the numbering: setName would turn the taken "Walker01" into "Walker02", but the
// stored name is kept even though another character has it. The display name also keeps its
// lower-case first letter.
TEST_F(CharacterWorldTest, ReadingACharacterKeepsItsStoredName)
{
    CharacterWorld world;
    auto taken = namedCharacter(world, "Walker01");
    CharacterData character;
    character.setWorld(&world);
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(
        std::string_view("<Character name=\"Walker01\" displayName=\"walker\"/>"));
    character.loadFromXMLElement(document->getRootElement());
    EXPECT_EQ("Walker01", character.getName());
    EXPECT_EQ("walker", character.getDisplayName());
}

// The colour is picked by the character's slot and starts over after seven: slot 6 is "yellow" and
// slot 7 is "blue" again, like slot 0. A character that is not in the list has slot -1 and gets
// the plain "characters" material, as does one without a world.
TEST_F(CharacterWorldTest, TheMarkerTakesTheColourOfTheCharactersPlaceInTheWorld)
{
    struct Case {
        int placesBefore; // -1: not in the World's list
        const char* colour;
    };
    const Case cases[] = {{0, "blue"}, {1, "brown"}, {4, "cyan"}, {6, "yellow"}, {7, "blue"}, {-1, "characters"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placesBefore);
        CharacterWorld world;
        std::vector<std::unique_ptr<CharacterData>> others;
        for (int i = 0; i < c.placesBefore; ++i)
            others.push_back(namedCharacter(world, "Other" + std::to_string(i)));
        CharacterData character;
        // Added after the others, so its index in the list equals placesBefore. With -1 the loop
        // above adds nothing and the character stays out of the list.
        if (c.placesBefore >= 0)
            world.characters.push_back(&character);
        character.setWorld(&world);
        EXPECT_EQ(c.colour, character.getMarkerMaterial());
    }
    CharacterData outside;
    outside.setWorld(nullptr);
    EXPECT_EQ("characters", outside.getMarkerMaterial());
}

// A scale is taken only when it is above zero, the character is in a world and characters are
// being edited; otherwise the stored scale stays 1 and no joint is touched. A "Biped" is held
// between 0.5 and 2, so 3 is stored as 2 and 0.1 as 0.5. The reference and prop kinds have no such
// bounds here (3 and 0.25 pass unchanged), and they also hand their scale to the first edited
// character as its reference scale.
TEST_F(CharacterWorldTest, ScaleFollowsTheKindOnlyWhileCharactersAreEdited)
{
    struct Case {
        const char* what;
        const char* typeName;
        bool inWorld;
        bool editing;
        float asked;
        float stored;
        std::vector<std::string> journal;
        float editedReferenceScale;
    };
    const Case cases[] = {
        {"outside a World", "Biped", false, true, 1.5f, 1.0f, {}, 1.0f},
        {"no editing", "Biped", true, false, 1.5f, 1.0f, {}, 1.0f},
        {"a user character within bounds", "Biped", true, true, 1.5f, 1.5f,
         {"root scale 1.500000 1.500000 1.500000 1.000000"}, 1.0f},
        {"a user character too large", "Biped", true, true, 3.0f, 2.0f,
         {"root scale 2.000000 2.000000 2.000000 1.000000"}, 1.0f},
        {"a user character too small", "Biped", true, true, 0.1f, 0.5f,
         {"root scale 0.500000 0.500000 0.500000 1.000000"}, 1.0f},
        {"a reference character", CharacterData::kReferenceTypeName, true, true, 3.0f, 3.0f,
         {"root scale 3.000000 3.000000 3.000000 1.000000"}, 3.0f},
        {"a prop", CharacterData::kPropTypeName, true, true, 0.25f, 0.25f,
         {"root scale 0.250000 0.250000 0.250000 1.000000"}, 0.25f},
        {"zero", CharacterData::kReferenceTypeName, true, true, 0.0f, 1.0f, {}, 1.0f},
        {"negative", "Biped", true, true, -2.0f, 1.0f, {}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterWorld world;
        CharacterData edited;
        world.editing = c.editing;
        world.firstEdited = &edited;
        JointCreatorScope joints;
        CharacterData character;
        character.setTypeName(c.typeName);
        if (c.inWorld)
            character.setWorld(&world);
        // Read after setWorld, so that the difference below counts only the redraws caused by
        // setScaleFactor.
        const int redrawsBefore = world.renderer.redraws;
        character.setScaleFactor(c.asked);
        EXPECT_FLOAT_EQ(c.stored, character.getScaleFactor());
        EXPECT_EQ(c.journal, joints.journal);
        EXPECT_FLOAT_EQ(c.editedReferenceScale, edited.getRefScaleFactor());
        // A scale that reaches the root joint asks for exactly one redraw; a refused one asks for
        // none.
        EXPECT_EQ(c.journal.empty() ? 0 : 1, world.renderer.redraws - redrawsBefore);
    }
}

// The joints receive the ratio of new to old scale, not the absolute scale, since they have
// already been resized by the earlier calls.
TEST_F(CharacterWorldTest, ScaleByMultipliesTheCurrentScale)
{
    CharacterWorld world;
    world.editing = true;
    JointCreatorScope joints;
    CharacterData character;
    character.setTypeName("Biped");
    character.setWorld(&world);
    character.scaleBy(1.5f);
    character.scaleBy(1.5f);
    // 2.25 is clamped to 2: the root is scaled by 2 / 1.5 the second time.
    EXPECT_FLOAT_EQ(2.0f, character.getScaleFactor());
    const std::vector<std::string> expected = {"root scale 1.500000 1.500000 1.500000 1.000000",
                                               "root scale 1.333333 1.333333 1.333333 1.000000"};
    EXPECT_EQ(expected, joints.journal);
}

// While a pair is edited no character can be removed, even one that is not the first edited; with
// a single edited character only that one is protected. A refusal leaves both the references and
// the log untouched.
TEST_F(CharacterWorldTest, RemovalIsRefusedWhileEditingAPairOrTheCharacterItself)
{
    struct Case {
        const char* what;
        bool editing;
        bool pair;
        bool isEdited;
        bool removed;
    };
    const Case cases[] = {
        {"no editing", false, false, false, true},
        {"another character edited", true, false, false, true},
        {"the edited character", true, false, true, false},
        {"a pair is edited", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterWorld world;
        auto owned = namedCharacter(world, "Robot");
        CharacterData& robot = *owned;
        CharacterData other;
        robot.setWorld(&world);
        world.editing = c.editing;
        world.pair = c.pair;
        world.firstEdited = c.isEdited ? &robot : &other;
        // The robot is listed twice to show that each pointer to it is set to null, while other
        // entries and the length of the list stay the same.
        std::vector<ObjectNode*> references = {&robot, &other, &robot};

        struct NoDeletions : NodeDeletionContext {
            void collectDeletedNodes(const std::vector<ObjectNode*>&) override {}
        } context;
        EXPECT_EQ(c.removed, robot.removeFromScene(context, references));
        const std::vector<ObjectNode*> after =
            c.removed ? std::vector<ObjectNode*>{nullptr, &other, nullptr} : std::vector<ObjectNode*>{&robot, &other, &robot};
        EXPECT_EQ(after, references);
        EXPECT_EQ(c.removed ? std::vector<std::string>{"delete Robot"} : std::vector<std::string>{}, world.log);
    }
}

// An ordinary character reports itself removable even during pair editing, although
// removeFromScene refuses it then; only the environment's answer depends on the pair.
TEST_F(CharacterWorldTest, EditingPairDecidesRemovabilityAndVirtualMuscleFollowUps)
{
    for (bool pair : {false, true}) {
        SCOPED_TRACE(pair);
        CharacterWorld world;
        world.editing = true;
        world.pair = pair;
        JointCreatorScope joints;
        CharacterData character;
        TestEnvironment environment;
        // "Knee" is added as a nested joint and "Hip" as a top-level one, so the journal shows
        // which of the two lists is followed up.
        character.addRelationship(std::make_unique<charactertest::JournalJoint>("Knee", joints.journal));
        character.addTopLevelRelationship(std::make_unique<charactertest::JournalJoint>("Hip", joints.journal));
        for (CharacterData* c : {&character, static_cast<CharacterData*>(&environment)})
            c->setWorld(&world);
        EXPECT_EQ(pair, character.isEditingPair());
        EXPECT_TRUE(character.isRemovable());
        EXPECT_EQ(!pair, environment.isRemovable());
        character.updateEditingPair();
        // Only nested joints follow their body parts.
        EXPECT_EQ(pair ? std::vector<std::string>{"Knee follow"} : std::vector<std::string>{}, joints.journal);
    }
    CharacterData alone;
    EXPECT_FALSE(alone.isEditingPair());
}

// Being the edit target replaces the character's selection category, but the environment keeps its
// own category in either state.
TEST_F(CharacterWorldTest, SelectionBitsAndSchemaElement)
{
    CharacterData character;
    EXPECT_EQ(CharacterData::kCharacterSelectionCategory, character.getSelectionCategory());
    character.setEditTarget(true);
    EXPECT_EQ(CharacterData::kEditTargetSelectionCategory, character.getSelectionCategory());
    TestEnvironment environment;
    environment.setEditTarget(true);
    EXPECT_EQ(CharacterData::kEnvironmentSelectionCategory, environment.getSelectionCategory());
    EXPECT_EQ(XMLNames::getToken("Character"), character.getTypeToken(0));
    // The literal is compared as well as the lookup, because a shift in the token table would move
    // both sides of the line above together.
    EXPECT_EQ(44, character.getTypeToken(0));
}

// Addresses are compared, not contents: the character must hand out its own marker object, and the
// environment the shared null geometry. The box is "blue" because the character holds slot 0.
TEST_F(CharacterWorldTest, TheNodeIsDrawnByItsMarkerBoxExceptForTheEnvironment)
{
    CharacterWorld world;
    CharacterData character;
    world.characters.push_back(&character);
    character.setWorld(&world);
    const Geometry& marker = character.getGeometry();
    EXPECT_EQ(&character.getMarkerGeometry(), &marker);
    EXPECT_EQ(Geometry::Cuboid, marker.getKind());
    EXPECT_EQ("blue", marker.getRenderMaterial());
    TestEnvironment environment;
    EXPECT_EQ(&Geometry::getNullGeometry(), &environment.getGeometry());
}

// With the setting on, "Leg" gets one collision model from its sphere; with it off, it gets none.
// "Arm", which has no content, is still read as a body part.
TEST_F(CharacterWorldTest, BodyPartsAreReadWithTheCharactersDefaultCollisionModelSetting)
{
    const std::string_view text = "<MetaBodies>"
                                  "<MetaBody name=\"Leg\"><InertialBody>"
                                  "<Geometry type=\"Sphere\" param0=\"0.1\"/><Inertia density=\"0.75\"/>"
                                  "</InertialBody></MetaBody>"
                                  "<Marker name=\"Tip\"/>"
                                  "<MetaBody name=\"Arm\"/>"
                                  "</MetaBodies>";
    for (bool createDefault : {false, true}) {
        SCOPED_TRACE(createDefault);
        std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
        CharacterData character;
        // Must come before loadMetaBodies, which passes the setting on to the body parts as it
        // reads them.
        character.setCreateDefaultCollisionModel(createDefault);
        character.loadMetaBodies(document->getRootElement());
        ASSERT_EQ(2u, character.getMetaBodies().size()) << "only MetaBody children are body parts";
        QXData::MetaBodyData* leg = character.findMetaBody("Leg");
        ASSERT_NE(nullptr, leg);
        EXPECT_EQ(createDefault, leg->getCreateDefaultCollisionModel());
        EXPECT_EQ(createDefault ? 1u : 0u, leg->getCollisionModels().size());
        EXPECT_NE(nullptr, character.findMetaBody("Arm"));
    }
}

TEST_F(CharacterWorldTest, TheRootChannelIsReachedOnlyThroughTheLiveWorld)
{
    JointCreatorScope joints;
    CharacterWorld live;
    live.channels["Robot.root.tx"] = 0.7f;
    CharacterData robot;
    // Named before the world is attached, otherwise it would become "Robot01" and no longer match
    // the channel "Robot.root.tx".
    robot.setName("Robot");
    robot.setWorld(&live);
    EXPECT_FLOAT_EQ(0.7f, robot.getRootChannelValue());
    robot.setRootChannelValue(1.25f);
    EXPECT_FLOAT_EQ(1.25f, live.channels["Robot.root.tx"]);

    CharacterData outside; // in no World
    outside.setName("Robot");
    EXPECT_FLOAT_EQ(0.0f, outside.getRootChannelValue());

    {
        // The world made last is the live one. It has no such channel, so the read gives 0, and
        // the write of 3 does not reach the world the robot is attached to, whose channel stays at
        // 1.25.
        CharacterWorld other; // now the live one
        EXPECT_FLOAT_EQ(0.0f, robot.getRootChannelValue());
        robot.setRootChannelValue(3.0f);
        EXPECT_FLOAT_EQ(1.25f, live.channels["Robot.root.tx"]);
    }
}

// Outside pair editing the lookup gives an empty iterator. The name must match in full: "Rigs"
// finds nothing even while a pair is edited.
TEST_F(CharacterWorldTest, TheRigIsOfferedToThePropertyGridOnlyWhileAPairIsEdited)
{
    for (bool pair : {false, true}) {
        SCOPED_TRACE(pair);
        CharacterWorld world;
        world.editing = true;
        world.pair = pair;
        CharacterData character;
        character.setWorld(&world);
        const PropertyIterator rig = character.getChildIteratorByName("Rig");
        EXPECT_EQ(pair ? PropertyIterator(&character.getRigManager()) : PropertyIterator(), rig);
        EXPECT_EQ(PropertyIterator(), character.getChildIteratorByName("Rigs"));
    }
}

} // namespace
