/*
 * Checks with tables of cases which character is chosen from a scene selection or from a
 * document's active character, and when none is. Results are compared as pointers into one small
 * scene, so a case passes only if the very same object comes back.
 */
#include "app/views/panels/rig/RigCharacterChoice.h"

#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/tests/TestEnvironment.h"
#include "scene/nodes/tree/TransformNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using RigChoiceKind = RigCharacterChoice::DocumentKind;

// Two characters, a prop, the environment and a plain node.
struct RigChoiceScene {
    // The prop has the same class as the two characters; its type name is what sets it apart.
    RigChoiceScene() { prop.setTypeName(RigCharacterChoice::kPropTypeName); }
    QXData::CharacterData hero;
    QXData::CharacterData villain;
    QXData::CharacterData prop;
    charactertest::TestEnvironment environment;
    TransformNode plain;
};

TEST(RigCharacterChoiceTest, SceneSelectionsPickOneCharacter)
{
    RigChoiceScene scene;
    // The selection must hold exactly one character: an environment or plain node beside it does
    // not count, while two characters give null. Choosing the character that is already edited
    // also gives null, as in the case of hero with hero.
    struct {
        std::vector<ObjectNode*> selection;
        const QXData::CharacterData* edited;
        QXData::CharacterData* expected;
    } const cases[] = {
        {{&scene.hero}, nullptr, &scene.hero},
        {{&scene.environment, &scene.hero}, nullptr, &scene.hero},
        {{&scene.plain, &scene.villain}, &scene.hero, &scene.villain},
        {{&scene.hero, &scene.villain}, nullptr, nullptr},
        {{&scene.environment}, nullptr, nullptr},
        {{&scene.hero}, &scene.hero, nullptr},
        {{}, &scene.hero, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RigCharacterChoice::choose(RigChoiceKind::Scene, c.selection, nullptr, c.edited), c.expected);
}

TEST(RigCharacterChoiceTest, CharacterDocumentsTakeTheActiveCharacterUnlessItIsAProp)
{
    RigChoiceScene scene;
    // Passed in each case but expected in none, so these document kinds must not fall back on the
    // selection.
    const std::vector<ObjectNode*> ignored = {&scene.villain};
    struct {
        RigChoiceKind kind;
        QXData::CharacterData* active;
        const QXData::CharacterData* edited;
        QXData::CharacterData* expected;
    } const cases[] = {
        {RigChoiceKind::Character, &scene.hero, nullptr, &scene.hero},
        {RigChoiceKind::Character, &scene.prop, nullptr, nullptr},
        {RigChoiceKind::Character, nullptr, &scene.hero, nullptr},
        {RigChoiceKind::Character, &scene.hero, &scene.hero, nullptr},
        {RigChoiceKind::Other, &scene.hero, nullptr, nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RigCharacterChoice::choose(c.kind, ignored, c.active, c.edited), c.expected);
}

} // namespace
