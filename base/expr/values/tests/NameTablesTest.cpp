#include "base/expr/values/NameTables.h"
#include "base/core/xml/XMLNames.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct NameAndToken {
    std::string_view name;
    int token;
};

} // namespace

TEST(XMLNamesTest, TokensOfNames)
{
    const NameAndToken cases[] = {
        {"ASF", 0},
        {"AcclaimAxisOrientation", 1},
        {"z", 898},
        {"x", 895},
        {"y", 896},
        {"name", 724},
        {"Vector3", 436},
        {"TransformMatrix", 409},
        // Out of byte order in the table: a binary search misses these.
        {"N", 260},
        {"QXProject", 261},
        {"NSystem", 262},
        {"Name", 263},
        {"Node", 264},
        {"Physics", 297},
        {"R", 317},
        {"auxilary", XMLNames::UNDEFINED_TOKEN},
        {"isYUp", 661},
        {"IsYUp", 198},
        {"bValue", 484},
        {"yawPitch", 897},
        {"Vi", 440},
        {"Vj", 449},
        {"Vk", 450},
        {"Vp", 451},
        {"BehaviourVariables", 32},
        {"Variables", 435},
    };
    for (const auto& [name, token] : cases)
        EXPECT_EQ(token, XMLNames::getToken(name)) << name;
}

TEST(XMLNamesTest, NamesOutsideTheVocabularyHaveTheUndefinedToken)
{
    const std::string_view unknown[] = {
        "",           "X ",        " x",         "NAME",      "vector3",   "transformMatrix",
        "_undefined", "_default",  "zz",         "a",         "ASF2",      "Qxproject",
        std::string_view("x\0", 2), "ZZZ",       "\xc3\xa9",
    };
    for (std::string_view name : unknown)
        EXPECT_EQ(XMLNames::UNDEFINED_TOKEN, XMLNames::getToken(name)) << name;
}

TEST(XMLNamesTest, EveryNameFindsItsOwnToken)
{
    for (int token = 0; token < XMLNames::NAME_COUNT; ++token) {
        std::string_view name = XMLNames::getName(token);
        ASSERT_FALSE(name.empty()) << token;
        EXPECT_EQ(token, XMLNames::getToken(std::string(name))) << name;
    }
}

TEST(XMLNamesTest, NamesOfTokens)
{
    EXPECT_EQ("ASF", XMLNames::getName(0));
    EXPECT_EQ("z", XMLNames::getName(898));
    EXPECT_EQ("QXProject", XMLNames::getName(261));
    EXPECT_EQ("_undefined", XMLNames::getName(XMLNames::UNDEFINED_TOKEN));
    EXPECT_EQ("_default", XMLNames::getName(XMLNames::DEFAULT_TOKEN));
    // Tokens without a name, such as the fixed tokens of property walks.
    for (int token : {-1, 901, 902, 903, 100000})
        EXPECT_TRUE(XMLNames::getName(token).empty()) << token;
}

TEST(XMLNamesTest, TheDescriptionPseudoPropertyHasItsOwnTokenAfterThePropertyWalkTokens)
{
    EXPECT_EQ(XMLNames::SYMBOL_SOURCE_TOKEN, XMLNames::getToken("SymbolSource"));
    EXPECT_EQ("SymbolSource", XMLNames::getName(XMLNames::SYMBOL_SOURCE_TOKEN));
    EXPECT_GT(XMLNames::SYMBOL_SOURCE_TOKEN, XMLNames::DEFAULT_TOKEN);
    EXPECT_EQ(XMLNames::UNDEFINED_TOKEN, XMLNames::getToken("symbolSource"));
}

TEST(NameTablesTest, EntriesByIndex)
{
    EXPECT_EQ(6u, characterTemplateNames.size());
    EXPECT_EQ("newCharacter", characterTemplateNames[0]);
    EXPECT_EQ("csFbxCharacter", characterTemplateNames[4]);
    EXPECT_EQ("csXsiCharacter", characterTemplateNames[5]);

    ASSERT_EQ(11u, eventDisplayNames.size());
    ASSERT_EQ(11u, eventKindKeys.size());
    EXPECT_EQ("Simulation Event", eventDisplayNames[0]);
    EXPECT_EQ("Behaviour Event", eventDisplayNames[1]);
    EXPECT_EQ("Behaviour Event", eventDisplayNames[2]);
    EXPECT_EQ("Active Pose Event", eventDisplayNames[6]);
    EXPECT_EQ("Transition Event", eventDisplayNames[9]);
    EXPECT_EQ("", eventDisplayNames[10]);
    EXPECT_EQ("Behaviour", eventKindKeys[2]);
    EXPECT_EQ("ActivePose", eventKindKeys[6]);
    EXPECT_EQ("MotionTransfer", eventKindKeys[7]);
    EXPECT_EQ("", eventKindKeys[10]);
    // Every event type's key is its display name without " Event" and blanks.
    for (size_t type = 0; type < 10; ++type) {
        std::string display(eventDisplayNames[type]);
        display = display.substr(0, display.size() - std::string(" Event").size());
        std::erase(display, ' ');
        EXPECT_EQ(display, eventKindKeys[type]) << type;
    }

    ASSERT_EQ(7u, holdTypeNames.size());
    EXPECT_EQ("NoHold", holdTypeNames[0]);
    EXPECT_EQ("TranslationAndRotationHold", holdTypeNames[3]);
    EXPECT_EQ("FullRotationHold", holdTypeNames[6]);

    ASSERT_EQ(15u, selectionSetNames.size());
    EXPECT_EQ("selection", selectionSetNames[0]);
    EXPECT_EQ("severSel", selectionSetNames[6]);
    EXPECT_EQ("auxilary", selectionSetNames[12]);
    EXPECT_EQ("collisionOnly", selectionSetNames[14]);

    ASSERT_EQ(2u, projectionNames.size());
    EXPECT_EQ("perspective", projectionNames[0]);
    EXPECT_EQ("orthogonal", projectionNames[1]);

    ASSERT_EQ(3u, angleUnitNames.size());
    EXPECT_EQ("Degrees", angleUnitNames[0]);
    EXPECT_EQ("Radians", angleUnitNames[1]);
    EXPECT_EQ("Revolutions", angleUnitNames[2]);

    EXPECT_EQ("default", defaultName);
    EXPECT_EQ("Character Edit Mode", characterEditModeName);
}
