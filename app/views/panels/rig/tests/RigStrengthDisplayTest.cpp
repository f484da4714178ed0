/*
 * Checks how the strengths of the selected rig nodes are shown in six edits and written back. One
 * direction goes from samples to a hold mode and texts, where a text is blank if the mode does not
 * use it or the nodes disagree. The other goes from texts to a node, where a blank edit leaves its
 * component alone. A separate check words the refusal for a text that is not a usable number.
 */
#include "app/views/panels/rig/RigStrengthDisplay.h"

#include "scene/model/rigs/RigNode.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using RigStrengthSample = RigStrengthDisplay::Sample;
using RigStrengthTexts = std::array<std::string, RigStrengthDisplay::kStrengthEditCount>;

// All three axes get the same value, so a test that needs them to differ changes one component
// afterwards.
RigStrengthSample rigStrengthSample(int mode, float position, float angular)
{
    return {mode, QX::Vector3(position, position, position), QX::Vector3(angular, angular, angular)};
}

struct RigStrengthFormatCase {
    float value;
    const char* shown;
};

TEST(RigStrengthDisplayTest, FormatsWithSixDecimalsTrimmed)
{
    // Trailing zeros are cut but one digit stays after the point, so 2.000000 is shown as "2.0"
    // and 1.250000 as "1.25".
    const RigStrengthFormatCase cases[] = {
        {0.5f, "0.5"}, {2.0f, "2.0"}, {0.0f, "0.0"}, {1.25f, "1.25"}, {-3.0f, "-3.0"}, {0.123456f, "0.123456"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RigStrengthDisplay::formatStrength(c.value), c.shown) << c.value;
}

TEST(RigStrengthDisplayTest, NothingSelectedShowsNothing)
{
    const auto view = RigStrengthDisplay::show({}, 0);
    EXPECT_EQ(view.holdMode, RigStrengthDisplay::kNoHoldMode);
    for (const auto& text : view.texts)
        EXPECT_TRUE(text.empty());
}

struct RigStrengthModeCase {
    int mode;
    bool position;
    bool angular;
};

TEST(RigStrengthDisplayTest, SingleNodeShowsOnlyTheStrengthsItsModeUses)
{
    // The three Full modes blank both groups of edits, although the sample carries strengths; only
    // the plain translation and rotation holds use them.
    const RigStrengthModeCase cases[] = {
        {QXData::RigNode::NoHold, false, false},
        {QXData::RigNode::TranslationHold, true, false},
        {QXData::RigNode::RotationHold, false, true},
        {QXData::RigNode::TranslationAndRotationHold, true, true},
        {QXData::RigNode::FullHold, false, false},
        {QXData::RigNode::FullTranslationHold, false, false},
        {QXData::RigNode::FullRotationHold, false, false},
    };
    for (const auto& c : cases) {
        const auto view = RigStrengthDisplay::show({rigStrengthSample(c.mode, 0.5f, 2.0f)}, 1);
        EXPECT_EQ(view.holdMode, c.mode);
        for (int edit = 0; edit < RigStrengthDisplay::kStrengthEditCount; ++edit) {
            // The edits run position X, Y, Z and then angular X, Y, Z, so one index tells the two
            // groups apart.
            const bool angularEdit = edit >= RigStrengthDisplay::kFirstAngularEdit;
            const bool shown = angularEdit ? c.angular : c.position;
            EXPECT_EQ(view.texts[edit], shown ? (angularEdit ? "2.0" : "0.5") : "") << c.mode << " " << edit;
        }
    }
}

TEST(RigStrengthDisplayTest, SeveralNodesWithDifferentModesShowCommonStrengths)
{
    // The second argument is here the number of different hold modes among the samples. With two
    // of them no mode is shown and none hides an edit: TranslationHold alone would blank the
    // angular 3.0, yet it appears because both nodes share it.
    const auto view = RigStrengthDisplay::show(
        {rigStrengthSample(QXData::RigNode::TranslationHold, 1.0f, 3.0f),
         rigStrengthSample(QXData::RigNode::RotationHold, 1.0f, 3.0f)},
        2);
    EXPECT_EQ(view.holdMode, RigStrengthDisplay::kNoHoldMode);
    const RigStrengthTexts expected = {"1.0", "1.0", "1.0", "3.0", "3.0", "3.0"};
    EXPECT_EQ(view.texts, expected);
}

TEST(RigStrengthDisplayTest, AgreementIsWithinTheTolerance)
{
    // The tolerance lies between the two deltas. Floats near 0.25 are about 3e-08 apart, so both
    // survive the addition below.
    struct {
        float delta;
        bool agrees;
    } const cases[] = {{5e-07f, true}, {2e-06f, false}, {0.0f, true}};
    for (const auto& c : cases) {
        RigStrengthSample second = rigStrengthSample(QXData::RigNode::TranslationAndRotationHold, 0.25f, 0.25f);
        second.position[1] += c.delta;
        const auto view =
            RigStrengthDisplay::show({rigStrengthSample(QXData::RigNode::TranslationAndRotationHold, 0.25f, 0.25f), second},
                                     1);
        EXPECT_EQ(view.texts[1], c.agrees ? "0.25" : "") << c.delta;
        // Agreement is judged for each component: the shifted Y goes blank while X keeps its text,
        // and the shared mode is still shown.
        EXPECT_EQ(view.texts[0], "0.25");
        EXPECT_EQ(view.holdMode, QXData::RigNode::TranslationAndRotationHold);
    }
}

TEST(RigStrengthDisplayTest, EmptyEditsKeepTheirComponents)
{
    QXData::RigNode node;
    node.setPositionStrength(QX::Vector3(1.0f, 2.0f, 3.0f));
    node.setAngularStrength(QX::Vector3(4.0f, 5.0f, 6.0f));
    // An empty text and a single space both count as blank and keep the old value, while "0" is a
    // number and overwrites the 5 with zero.
    RigStrengthDisplay::apply({"7.5", "", " ", "", "0", "8"}, node);
    EXPECT_FLOAT_EQ(node.getPositionStrength()[0], 7.5f);
    EXPECT_FLOAT_EQ(node.getPositionStrength()[1], 2.0f);
    EXPECT_FLOAT_EQ(node.getPositionStrength()[2], 3.0f);
    EXPECT_FLOAT_EQ(node.getAngularStrength()[0], 4.0f);
    EXPECT_FLOAT_EQ(node.getAngularStrength()[1], 0.0f);
    EXPECT_FLOAT_EQ(node.getAngularStrength()[2], 8.0f);
}

TEST(RigStrengthDisplayTest, AnEditThatHoldsNoFiniteNumberIsRefusedNamingItAndItsText)
{
    using Texts = std::array<std::string, RigStrengthDisplay::kStrengthEditCount>;
    // The message names the edit by its place and quotes the text. A number must fill the whole
    // text, so "12abc" and the hexadecimal "0x10" are refused, and 1e40 parses but lies beyond
    // what a float can hold.
    const struct {
        Texts texts;
        std::string refusal; // empty: taken
    } cases[] = {
        {{"7.5", "", " ", "", "0", "-8"}, ""},
        {{"abc", "", "", "", "", ""}, "Position Strength X cannot be \"abc\": it must be one number"},
        {{"1", "12abc", "", "", "", ""}, "Position Strength Y cannot be \"12abc\": it must be one number"},
        {{"", "", "inf", "", "", ""}, "Position Strength Z cannot be \"inf\": it must be a finite number"},
        {{"", "", "", "nan", "", ""}, "Angular Strength X cannot be \"nan\": it must be a finite number"},
        {{"", "", "", "", "1e40", ""},
         "Angular Strength Y cannot be \"1e40\": it must be a number from -3.40282e+38 to 3.40282e+38"},
        {{"", "", "", "", "", "0x10"}, "Angular Strength Z cannot be \"0x10\": it must be one number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_EQ(c.refusal, RigStrengthDisplay::refusal(c.texts));
    }
    // What apply is handed past a refusal keeps its component.
    QXData::RigNode node;
    node.setAngularStrength(QX::Vector3(4.0f, 5.0f, 6.0f));
    // Each edit is taken by itself: the overflowing and the unreadable text leave 4 and 5 in
    // place, and the 2 after them is still written.
    RigStrengthDisplay::apply({"", "", "", "1e40", "abc", "2"}, node);
    EXPECT_FLOAT_EQ(node.getAngularStrength()[0], 4.0f);
    EXPECT_FLOAT_EQ(node.getAngularStrength()[1], 5.0f);
    EXPECT_FLOAT_EQ(node.getAngularStrength()[2], 2.0f);
}

} // namespace
