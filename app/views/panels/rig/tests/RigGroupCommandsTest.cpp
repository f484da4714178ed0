/*
 * Exercises adding, copying, deleting and renaming a character's rig groups, and the wording of
 * the questions put to the user. The fixture builds a small node tree by hand, puts a rig file in
 * a temporary folder and lets a rig manager read both. The tests act through the commands and then
 * check the result twice, in the list of group names and in the nodes the manager finds. Renames
 * are also checked from the character's side, through the records its node keeps.
 */
#include "app/views/panels/rig/RigGroupCommands.h"

#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "scene/model/rigs/Characterization.h"
#include "scene/model/rigs/RigCharacter.h"
#include "scene/model/rigs/RigManager.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/tree/NodeRename.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using RigGroupNames = std::vector<std::string>;

// The same string serves as the rig file's name, the name of the characterization under the
// character, and the rig type argument of the commands, so the three agree.
constexpr const char* kRigGroupFixtureType = "Standard Character Rig";

// The character's node hears of its parts' renames, as a character does:
// the records naming a part (a motion transfer's tweak) follow them there.
class RigGroupFixtureNode : public TransformNode {
public:
    bool ownsNamedParts() override { return true; }
    void ownedPartRenamed(const NodeRename& rename) override
    {
        // The old name comes from the rename record but the new one from the node itself, so the
        // entry reads "Run -> Sprint" only if the node already bears its new name when this is
        // called.
        renames.push_back(rename.getOldName() + " -> " + rename.getNode().getName());
    }
    std::vector<std::string> renames;
};

// The least a rig character can be: it lends out its own node as the root of the tree, finds no
// body part under any name and has an empty file path. Connections are therefore checked as body
// part names on the rig nodes, not as objects.
class RigGroupFixtureCharacter : public QXData::RigCharacter {
public:
    ObjectNode& getCharacterNode() override { return node; }
    ObjectNode* findBodyPart(const std::string&) override { return nullptr; }
    std::string getCharacterFilePath() override { return {}; }
    RigGroupFixtureNode node;
};

// Gives all three axes the same position strength and twice that as angular strength, so a mix-up
// of the two shows: strength 3 makes a position of 3 and an angular strength of 6. An empty body
// part name leaves the node unconnected.
QXData::RigNode& addRigGroupFixtureNode(ObjectNode& parent, const std::string& name, int mode, float strength,
                                        const std::string& bodyPart)
{
    auto node = std::make_unique<QXData::RigNode>();
    node->setName(name);
    node->setHoldMode(mode);
    node->setPositionStrength(QX::Vector3(strength, strength, strength));
    node->setAngularStrength(QX::Vector3(strength * 2, strength * 2, strength * 2));
    node->setMetaBodyName(bodyPart);
    // Taken before the move, since the pointer is empty afterwards; the reference stays good for
    // as long as the parent keeps the node.
    QXData::RigNode& added = *node;
    parent.addChild(std::move(node));
    return added;
}

QXData::Characterization& addRigGroupFixtureGroup(ObjectNode& parent, const std::string& name)
{
    auto group = std::make_unique<QXData::Characterization>();
    group->setName(name);
    QXData::Characterization& added = *group;
    parent.addChild(std::move(group));
    return added;
}

// A character with the default group (Hip connected, Knee not) and one
// further group "Run" whose Hip holds differently, and a rig folder naming
// the rig type.
class RigGroupCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(dir / "CharacterRigs");
        // The file is empty; what it contributes is its name, the rig type followed by ".kpc".
        TempDir::writeFile(dir / "CharacterRigs" / (std::string(kRigGroupFixtureType) + ".kpc"), "");
        project = std::make_unique<FileProject>();
        project->loadFromString("<Project><Locations><Location name=\"CharacterRigs\" path=\"" +
                                (dir / "CharacterRigs/").string() + "\"/></Locations></Project>");
        character.node.setName("Hero");
        rigType = &addRigGroupFixtureGroup(character.node, kRigGroupFixtureType);
        addRigGroupFixtureNode(*rigType, "Hip", QXData::RigNode::TranslationHold, 0.5f, "Pelvis");
        addRigGroupFixtureNode(*rigType, "Knee", QXData::RigNode::NoHold, 1.0f, "");
        // "Run" hangs below the rig type's own characterization, beside the Hip and Knee nodes of
        // the default group. A copy of the default group therefore meets it as a child and has to
        // leave it out.
        QXData::Characterization& run = addRigGroupFixtureGroup(*rigType, "Run");
        addRigGroupFixtureNode(run, "Hip", QXData::RigNode::FullHold, 3.0f, "Pelvis");
        addRigGroupFixtureNode(run, "Knee", QXData::RigNode::RotationHold, 4.0f, "");
        // The folder, the project and the tree are complete by now, and the manager has its
        // character before it is asked to refresh the rig types.
        manager.setCharacter(&character);
        manager.refreshRigTypes();
    }

    QXData::RigNode* node(const std::string& group, const std::string& name)
    {
        // Looks the group up afresh on each call, so it sees the tree as the last command left it.
        // The result is null for an unknown group, for a missing child and for a child that is not
        // a rig node.
        QXData::Characterization* found = manager.findRigCharacterization(kRigGroupFixtureType, group);
        return found ? dynamic_cast<QXData::RigNode*>(found->getChild(name)) : nullptr;
    }

    nodetest::FakeWorld world;
    TempDir dir;
    std::unique_ptr<FileProject> project;
    RigGroupFixtureCharacter character;
    QXData::RigManager manager;
    // Not owned: the character's node holds the characterization, and it is gone once a test
    // removes it there.
    QXData::Characterization* rigType = nullptr;
    // Holds on to the manager above, so it must be declared after it; members are destroyed in
    // reverse order, the commands first.
    RigGroupCommands commands{manager};
};

TEST_F(RigGroupCommandsTest, AddCopiesTheDefaultGroupWithoutNestedGroups)
{
    ASSERT_NE(commands.addGroup(kRigGroupFixtureType, "Walk"), nullptr);
    EXPECT_EQ(commands.groupNames(kRigGroupFixtureType), (RigGroupNames{"Standard Motion Transfer", "Run", "Walk"}));
    QXData::Characterization* walk = manager.findRigCharacterization(kRigGroupFixtureType, "Walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->getChild("Run"), nullptr);
    ASSERT_NE(node("Walk", "Hip"), nullptr);
    // The default Hip has TranslationHold and 0.5, the one in "Run" has FullHold and 3.0, so these
    // values show which group was copied.
    EXPECT_EQ(node("Walk", "Hip")->getHoldMode(), QXData::RigNode::TranslationHold);
    EXPECT_EQ(node("Walk", "Hip")->getMetaBodyName(), "Pelvis");
    EXPECT_FLOAT_EQ(node("Walk", "Hip")->getPositionStrength()[0], 0.5f);
}

TEST_F(RigGroupCommandsTest, AddWithoutTheRigTypesCharacterizationChangesNothing)
{
    // Takes "Run" away too, as it is nested in the removed node. The default group's name is still
    // listed afterwards, so that entry does not depend on the characterization being there.
    character.node.removeChild(rigType);
    EXPECT_EQ(commands.addGroup(kRigGroupFixtureType, "Walk"), nullptr);
    EXPECT_EQ(commands.groupNames(kRigGroupFixtureType), (RigGroupNames{"Standard Motion Transfer"}));
}

TEST_F(RigGroupCommandsTest, CopyTakesModesAndStrengthsFromTheSourceAndConnectionsFromTheDefault)
{
    ASSERT_NE(commands.copyGroup(kRigGroupFixtureType, "Run", "Copy of Run", {"Hip", "Knee"}), nullptr);
    QXData::RigNode* hip = node("Copy of Run", "Hip");
    ASSERT_NE(hip, nullptr);
    // These come from "Run": full hold, position 3 and, by the fixture's doubling, angular 6. The
    // default group would have given TranslationHold, 0.5 and 1.
    EXPECT_EQ(hip->getHoldMode(), QXData::RigNode::FullHold);
    EXPECT_FLOAT_EQ(hip->getPositionStrength()[2], 3.0f);
    EXPECT_FLOAT_EQ(hip->getAngularStrength()[1], 6.0f);
    EXPECT_EQ(hip->getMetaBodyName(), "Pelvis");
    EXPECT_EQ(node("Copy of Run", "Knee")->getHoldMode(), QXData::RigNode::RotationHold);
}

TEST_F(RigGroupCommandsTest, DeleteRemovesNamedGroupsAndKeepsTheDefault)
{
    commands.addGroup(kRigGroupFixtureType, "Walk");
    commands.addGroup(kRigGroupFixtureType, "Jump");
    struct {
        RigGroupNames deleted;
        RigGroupNames left;
    } const cases[] = {
        {{"Walk"}, {"Standard Motion Transfer", "Run", "Jump"}},
        {{"Run", "Jump", "Standard Motion Transfer"}, {"Standard Motion Transfer"}},
        {{"Missing"}, {"Standard Motion Transfer"}},
    };
    // The cases run in order on one character, each starting from what the last one left. The
    // second names the default group along with "Run" and "Jump", and only those two go; the third
    // names a group that does not exist and changes nothing.
    for (const auto& c : cases) {
        commands.deleteGroups(kRigGroupFixtureType, c.deleted);
        EXPECT_EQ(commands.groupNames(kRigGroupFixtureType), c.left);
    }
    // The name list alone would not prove this, since it shows the default group even when its
    // characterization has been removed.
    EXPECT_NE(manager.getCharacterizationForRigType(kRigGroupFixtureType), nullptr);
}

// The rig editor renames a group as the property editor does, so that the
// character's records naming it (a motion transfer's tweak) follow.
TEST_F(RigGroupCommandsTest, RenameGivesTheGroupItsNewName)
{
    EXPECT_TRUE(commands.renameGroup(kRigGroupFixtureType, "Run", "Sprint"));
    EXPECT_EQ(commands.groupNames(kRigGroupFixtureType), (RigGroupNames{"Standard Motion Transfer", "Sprint"}));
    // Exactly one record, so the character hears of the rename once.
    EXPECT_EQ(character.node.renames, std::vector<std::string>{"Run -> Sprint"});
    // A name another node of the character has is refused; the group keeps its own.
    EXPECT_THROW(commands.renameGroup(kRigGroupFixtureType, "Sprint", kRigGroupFixtureType), QXException);
    // The refusal by exception comes before any change: the name and the place in the list are as
    // they were.
    EXPECT_EQ(commands.groupNames(kRigGroupFixtureType), (RigGroupNames{"Standard Motion Transfer", "Sprint"}));
    // An unknown group and the default group are turned down with false, not with an exception,
    // although "Other" is a free name in both cases.
    EXPECT_FALSE(commands.renameGroup(kRigGroupFixtureType, "Missing", "Other"));
    EXPECT_FALSE(commands.renameGroup(kRigGroupFixtureType, "Standard Motion Transfer", "Other"));
    EXPECT_NE(manager.getCharacterizationForRigType(kRigGroupFixtureType), nullptr);
}

// One name is quoted in the question; with two or more the text speaks of the selection instead.
// The save question quotes the target file in both forms.
TEST(RigGroupQuestionsTest, QuestionsNameOneGroupOrSpeakOfTheSelection)
{
    EXPECT_EQ(RigGroupCommands::deleteQuestion({"Run"}), "Are you sure you want to delete the \"Run\" rig group?");
    EXPECT_EQ(RigGroupCommands::deleteQuestion({"Run", "Walk"}),
              "Are you sure you want to delete the selected rig groups?");
    EXPECT_EQ(RigGroupCommands::saveQuestion({"Run"}, "hero.kpc"),
              "Are you sure you want to save the \"Run\" rig group into \"hero.kpc\"?");
    EXPECT_EQ(RigGroupCommands::saveQuestion({"Run", "Walk"}, "hero.kpc"),
              "Are you sure you want to save the selected rig groups into \"hero.kpc\"?");
}

} // namespace
