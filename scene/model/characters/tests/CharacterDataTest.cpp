#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/tests/TestEnvironment.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/RenderGlobals.h"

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

// A character and its bodies are drawn as the views' kinds of characters
// and mass objects: switching a kind off in a view, or hiding that kind of
// a character, takes them away.
TEST(CharacterDataTest, ACharacterAndItsBodiesShowAsTheirOwnKindsOfRenderable)
{
    CharacterData character;
    QXData::MetaBodyData body;
    // The kinds by the names the views store their visibility under.
    const struct {
        const char* kind;
        ObjectNode& node;
        std::string viewKind;
    } cases[] = {
        {"character", character, "character"},
        {"body", body, "metaBodies"},
    };
    const unsigned everything = ~0u;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const int type = c.node.getRenderableType();
        ASSERT_NE(nullptr, RenderGlobals::renderableTypeName(type));
        EXPECT_EQ(c.viewKind, RenderGlobals::renderableTypeName(type));
        const unsigned own = RenderGlobals::renderableTypeToBit(type);
        EXPECT_TRUE(c.node.isShownFor(0, own));
        EXPECT_FALSE(c.node.isShownFor(0, everything & ~own)) << "shown only while its kind is";
        c.node.setVisibilityOfKind(false, type);
        EXPECT_FALSE(c.node.isShownFor(0, everything)) << "hidden with its kind";
    }
}
