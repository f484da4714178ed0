/*
 * Checks that a character has a root relationship from its construction, with its default name,
 * its owner and its place as first child.
 */
#include "physics/joints/RootRelationshipData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "scene/model/characters/CharacterData.h"

#include <gtest/gtest.h>

using QXData::CharacterData;
using QXData::RootRelationshipData;

// The scene makes the character's root joint through the creator that the
// joint library installs.
TEST(CharacterRootJointTest, ACharacterMadeWithTheJointLibraryHasARootRelationship)
{
    jointtest::registerOnce();
    CharacterData character;
    auto* root = dynamic_cast<RootRelationshipData*>(character.getRoot());
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(RootRelationshipData::kDefaultName, root->getName());
    EXPECT_EQ(&character, root->getCharacter());
    ASSERT_FALSE(character.getChildren().empty());
    EXPECT_EQ(root, character.getChildren().front());
    EXPECT_EQ(root, character.findRelationship("root"));

    // The pointer is not fetched again, so the reset has to keep the same root object and only
    // restore its state.
    character.reset();
    EXPECT_EQ(RootRelationshipData::kDefaultName, root->getName());
    EXPECT_EQ(&character, root->getCharacter());
    EXPECT_EQ(root, character.getChildren().front());
}
