/*
 * Loads whole character files with the joint kinds registered and checks two things: how joints,
 * body parts and markers are linked after a load, and the text a save produces. Several tests save
 * a character, load that text into a second one, save again and compare, so a value lost on the
 * way shows as a difference. The last tests merge two characters that share body part names, and
 * reset a character before loading it again.
 */
#include "physics/joints/tests/JointTestSupport.h"

#include "physics/joints/RelationshipData.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/characters/CharacterData.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QXData::CharacterData;
using QXData::RelationshipData;
using Names = std::vector<std::string>;

namespace {

const std::string kFixtures = std::string(KESTROVA_TEST_DATA_DIR) + "/";

class CharacterFileJointsTest : public ::testing::Test {
protected:
    // Runs before each test body, so the kinds are registered before the body makes its first
    // CharacterData.
    void SetUp() override { jointtest::registerOnce(); }

    nodetest::FakeWorld world;
    TempDir dir;
};

TEST_F(CharacterFileJointsTest, ACharacterWithRealJointsIsReadAndWrittenByteForByte)
{
    // The comparison is on raw bytes, so a change in the writer's layout or attribute order fails
    // here even when the data stays the same.
    CharacterData character;
    character.load(kFixtures + "characters/walker.kpc");
    character.save((dir / "walker.kpc").string());
    EXPECT_EQ(TempDir::readFile(dir / "walker.kpc"), TempDir::readFile(kFixtures + "characters/walker.kpc"));

    // The skeleton hangs below the root, the free body on its own joint.
    auto& root = dynamic_cast<RelationshipData&>(*character.getRoot());
    EXPECT_TRUE(root.isRootJoint());
    EXPECT_EQ(root.getMetaBody1(), character.findMetaBody("Pelvis"));
    // An ASSERT, because the child at index 0 is dereferenced right after.
    ASSERT_EQ(root.getNumChildJoints(), 1);
    RelationshipData* hip = root.getChildJoint(0);
    EXPECT_EQ(hip->getName(), "Hip");
    EXPECT_EQ(hip->getChildJoint(0), &character.getRelationship("Knee"));
    EXPECT_EQ(character.getMetaBody("Shin").getParent(), &character.getRelationship("Knee"));
    QXData::StoredJoint& free = character.getRelationship("StoneRoot");
    EXPECT_EQ(free.getMetaBody1(), character.findMetaBody("Stone"));
    EXPECT_EQ(free.getParent(), &character);
    EXPECT_EQ(character.findMarker("KneeMark")->getParent(), &character.getRelationship("Knee"));
    EXPECT_EQ(character.findMarker("Tip")->getParent(), character.findMetaBody("Stone"));
}

TEST_F(CharacterFileJointsTest, AFreeBodyPartIsSavedOnANullJointAndReadBackOnIt)
{
    CharacterData character;
    // The text gives Arm no joint. The save has to write one, named after the body part with
    // "Root" appended.
    character.loadFromString(std::string("<Character><MetaBodies><MetaBody name=\"Arm\"/></MetaBodies></Character>"));
    std::string first;
    character.saveToString(first, true);
    EXPECT_NE(first.find("<Null name=\"ArmRoot\""), std::string::npos) << first;

    CharacterData again;
    again.loadFromString(first);
    std::string second;
    again.saveToString(second, true);
    EXPECT_EQ(second, first);
    // Two here would mean the reader made a second free joint beside the ArmRoot it had just read.
    EXPECT_EQ(again.getTopLevelRelationships().size(), 1u);
}

TEST_F(CharacterFileJointsTest, ABodyPartWithoutANameSavesAFileThatOpensAndSavesTheSameText)
{
    CharacterData character;
    character.load(kFixtures + "characters/unnamed_body.kpc");
    std::string first;
    character.saveToString(first, true);

    CharacterData again;
    ASSERT_NO_THROW(again.loadFromString(first)) << first;
    std::string second;
    again.saveToString(second, true);
    EXPECT_EQ(second, first);
    // The body part stays on the one joint made for it.
    ASSERT_EQ(again.getTopLevelRelationships().size(), 1u);
    // The joint's name is the body part's name plus "Root", so an empty name leaves just "Root".
    QXData::StoredJoint& joint = again.getRelationship("Root");
    EXPECT_EQ(joint.getMetaBody1(), again.findMetaBody(""));
    EXPECT_EQ(again.findMetaBody("")->getParent(), &joint);
}

TEST_F(CharacterFileJointsTest, MergedJointsFollowTheRenamedBodyParts)
{
    QXData::BackGroundData environment;
    environment.loadFromString(std::string(
        "<Character><MetaBodies><MetaBody name=\"background\"/><MetaBody name=\"Rock\"/></MetaBodies></Character>"));
    // Both characters hold a background and a Rock. The merge shares the background but has to
    // rename the second Rock to Rock01, and the hinge must follow that new name.
    CharacterData other;
    other.loadFromString(std::string(
        "<Character><MetaBodies><MetaBody name=\"background\"/><MetaBody name=\"Rock\"/></MetaBodies>"
        "<Skeleton metaBody=\"background\"><ChildJoints><Hinge name=\"Pivot\" metaBody=\"Rock\"/></ChildJoints>"
        "</Skeleton></Character>"));
    environment.mergeFrom(other);

    QXData::StoredJoint* pivot = environment.findRelationship("Pivot");
    ASSERT_NE(pivot, nullptr);
    // Name and pointer are checked separately, since a renamed link could still point at the
    // environment's own Rock.
    EXPECT_EQ(pivot->getMetaBodyName1(), "Rock01");
    EXPECT_EQ(pivot->getMetaBody1(), environment.findMetaBody("Rock01"));
    EXPECT_EQ(pivot->getMetaBodyName0(), "background");
    EXPECT_EQ(pivot->getParentJoint(), environment.getRoot());
    // The environment's own Rock keeps its free joint.
    EXPECT_EQ(environment.getMetaBody("Rock").getOwnerJoint(), environment.findRelationship("RockRoot"));
}

} // namespace

namespace {

TEST_F(CharacterFileJointsTest, AResetDropsTheJointsBeforeTheBodyPartsTheyHold)
{
    // The joints hold body parts; the reset empties the character (under
    // AddressSanitizer a body part that went before its joint shows here),
    // and the character reads its file again as new.
    CharacterData character;
    character.load(kFixtures + "characters/walker.kpc");
    character.reset();
    EXPECT_TRUE(character.getMetaBodies().empty());
    EXPECT_EQ(character.findRelationship("Knee"), nullptr);
    character.load(kFixtures + "characters/walker.kpc");

    EXPECT_EQ(character.getMetaBody("Shin").getOwnerJoint(), &character.getRelationship("Knee"));
    EXPECT_EQ(character.getRelationship("Knee").getMetaBody1(), character.findMetaBody("Shin"));
    EXPECT_EQ(character.getMetaBody("Stone").getOwnerJoint(), &character.getRelationship("StoneRoot"));
    // Four again after the second load, so nothing of the first load was left to be counted twice.
    EXPECT_EQ(character.getMetaBodies().size(), 4u);
}

} // namespace
