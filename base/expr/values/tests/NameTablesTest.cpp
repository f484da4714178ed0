/*
 * Pins the lookup between XML names and their integer tokens, and the contents of several fixed
 * name tables. Names are looked up by exact bytes, and names and tokens are checked in both
 * directions, with kUndefinedToken as the answer for an unknown name and an empty view for a token
 * without a name. The table checks fix sizes and chosen entries, because an entry's index is its
 * meaning.
 */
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
    // Case matters in the lookup: "isYUp" is 661 while "IsYUp" is 198.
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
        {"auxilary", XMLNames::kUndefinedToken},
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
    // Near misses of known names: added blanks, other case, an extra character. The view of "x\0"
    // gets an explicit length of 2, since a plain literal would end at the zero byte and become
    // the known name "x". "_undefined" and "_default" are what getName gives for two special
    // tokens, yet looking them up yields no token of their own.
    const std::string_view unknown[] = {
        "",           "X ",        " x",         "NAME",      "vector3",   "transformMatrix",
        "_undefined", "_default",  "zz",         "a",         "ASF2",      "Qxproject",
        std::string_view("x\0", 2), "ZZZ",       "\xc3\xa9",
    };
    for (std::string_view name : unknown)
        EXPECT_EQ(XMLNames::kUndefinedToken, XMLNames::getToken(name)) << name;
}

TEST(XMLNamesTest, EveryNameFindsItsOwnToken)
{
    // The round trip also shows that no two tokens below kNameCount share a name, as getToken
    // could give back only one of them.
    for (int token = 0; token < XMLNames::kNameCount; ++token) {
        std::string_view name = XMLNames::getName(token);
        ASSERT_FALSE(name.empty()) << token;
        // The copy puts the characters at another address, so the match must rest on the contents.
        EXPECT_EQ(token, XMLNames::getToken(std::string(name))) << name;
    }
}

TEST(XMLNamesTest, NamesOfTokens)
{
    EXPECT_EQ("ASF", XMLNames::getName(0));
    EXPECT_EQ("z", XMLNames::getName(898));
    EXPECT_EQ("QXProject", XMLNames::getName(261));
    EXPECT_EQ("_undefined", XMLNames::getName(XMLNames::kUndefinedToken));
    EXPECT_EQ("_default", XMLNames::getName(XMLNames::kDefaultToken));
    // Tokens without a name, such as the fixed tokens of property walks.
    for (int token : {-1, 901, 902, 903, 100000})
        EXPECT_TRUE(XMLNames::getName(token).empty()) << token;
}

TEST(XMLNamesTest, TheDescriptionPseudoPropertyHasItsOwnTokenAfterThePropertyWalkTokens)
{
    EXPECT_EQ(XMLNames::kSymbolSourceToken, XMLNames::getToken("SymbolSource"));
    EXPECT_EQ("SymbolSource", XMLNames::getName(XMLNames::kSymbolSourceToken));
    // A value above kDefaultToken keeps this token apart from the special tokens that end there.
    EXPECT_GT(XMLNames::kSymbolSourceToken, XMLNames::kDefaultToken);
    EXPECT_EQ(XMLNames::kUndefinedToken, XMLNames::getToken("symbolSource"));
}

TEST(NameTablesTest, EntriesByIndex)
{
    EXPECT_EQ(6u, kCharacterTemplateNames.size());
    EXPECT_EQ("newCharacter", kCharacterTemplateNames[0]);
    EXPECT_EQ("csFbxCharacter", kCharacterTemplateNames[4]);
    EXPECT_EQ("csXsiCharacter", kCharacterTemplateNames[5]);

    // The sizes are asserted before the entries are read, so a shortened table ends the test
    // instead of being indexed past its end.
    ASSERT_EQ(11u, kEventDisplayNames.size());
    ASSERT_EQ(11u, kEventKindKeys.size());
    EXPECT_EQ("Simulation Event", kEventDisplayNames[0]);
    EXPECT_EQ("Behaviour Event", kEventDisplayNames[1]);
    // Types 1 and 2 share a display name, so the text cannot tell them apart; only the index can.
    EXPECT_EQ("Behaviour Event", kEventDisplayNames[2]);
    EXPECT_EQ("Active Pose Event", kEventDisplayNames[6]);
    EXPECT_EQ("Transition Event", kEventDisplayNames[9]);
    EXPECT_EQ("", kEventDisplayNames[10]);
    EXPECT_EQ("Behaviour", kEventKindKeys[2]);
    EXPECT_EQ("ActivePose", kEventKindKeys[6]);
    EXPECT_EQ("MotionTransfer", kEventKindKeys[7]);
    EXPECT_EQ("", kEventKindKeys[10]);
    // Every event type's key is its display name without " Event" and blanks.
    for (size_t type = 0; type < 10; ++type) {
        // For type 6, "Active Pose Event" loses its last six characters and then its blank, which
        // gives "ActivePose". Type 10 has two empty names and stays outside the loop.
        std::string display(kEventDisplayNames[type]);
        display = display.substr(0, display.size() - std::string(" Event").size());
        std::erase(display, ' ');
        EXPECT_EQ(display, kEventKindKeys[type]) << type;
    }

    ASSERT_EQ(7u, kHoldTypeNames.size());
    EXPECT_EQ("NoHold", kHoldTypeNames[0]);
    EXPECT_EQ("TranslationAndRotationHold", kHoldTypeNames[3]);
    EXPECT_EQ("FullRotationHold", kHoldTypeNames[6]);

    ASSERT_EQ(15u, kSelectionSetNames.size());
    EXPECT_EQ("selection", kSelectionSetNames[0]);
    EXPECT_EQ("severSel", kSelectionSetNames[6]);
    // The entry is compared as it is spelled in the table; the XML vocabulary has no token for
    // this spelling.
    EXPECT_EQ("auxilary", kSelectionSetNames[12]);
    EXPECT_EQ("collisionOnly", kSelectionSetNames[14]);

    ASSERT_EQ(2u, kProjectionNames.size());
    EXPECT_EQ("perspective", kProjectionNames[0]);
    EXPECT_EQ("orthogonal", kProjectionNames[1]);

    ASSERT_EQ(3u, kAngleUnitNames.size());
    EXPECT_EQ("Degrees", kAngleUnitNames[0]);
    EXPECT_EQ("Radians", kAngleUnitNames[1]);
    EXPECT_EQ("Revolutions", kAngleUnitNames[2]);

    EXPECT_EQ("default", kDefaultName);
    EXPECT_EQ("Character Edit Mode", kCharacterEditModeName);
}
