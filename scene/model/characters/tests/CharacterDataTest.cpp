#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/tests/TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

using QXData::CharacterData;
using charactertest::TestEnvironment;

TEST(CharacterDataTest, KindsAndBodyPartEditingFollowTheTypeName)
{
    struct Case {
        std::string typeName;
        bool special;
        bool user;
    };
    const Case cases[] = {
        {"", true, false},
        {CharacterData::kReferenceTypeName, true, false},
        {CharacterData::kPropTypeName, true, false},
        {"Biped", false, true},
        {"ReferenceCharacter", false, true}, // the kind words are case-sensitive
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        CharacterData character;
        character.setTypeName(c.typeName);
        EXPECT_FALSE(character.isEnvironment());
        EXPECT_EQ(c.special, character.isSpecialCharacter());
        EXPECT_EQ(c.user, character.isUserCharacter());
        // Characters made from a template keep the template's body parts.
        EXPECT_EQ(c.special, character.allowsBodyPartEditing());
    }

    TestEnvironment environment;
    environment.setTypeName(CharacterData::kEnvironmentTypeName);
    EXPECT_FALSE(environment.isSpecialCharacter());
    EXPECT_FALSE(environment.isUserCharacter());
    EXPECT_TRUE(environment.allowsBodyPartEditing());
}

TEST(CharacterDataTest, FullNameIsTheBareNameEvenBelowAParent)
{
    TransformNode scene;
    scene.setName("Scene");
    auto owned = std::make_unique<CharacterData>();
    CharacterData& robot = *owned;
    robot.setName("Robot");
    scene.addChild(std::move(owned));
    EXPECT_EQ("Robot", robot.getFullName());
}
