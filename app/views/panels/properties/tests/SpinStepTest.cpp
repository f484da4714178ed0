/*
 * Checks how the step of a spin button follows from a row's schema restriction, and how the
 * stepped text turns into the text shown. The table test goes the whole way: schema text to
 * definition, definition and shown text to SpinStep, and the result into a ValidatingValue, which
 * has a SpinTestValidator format it. The tests after it call SpinStep alone to pin down the text
 * it writes, and the last one follows a value through to its commit and the undo history. Values
 * are reference counted, so addRef is paired with release.
 */
#include "app/views/panels/properties/SpinStep.h"
#include "app/views/panels/properties/ValidatingValue.h"
#include "app/views/panels/properties/tests/SpinTestValidator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using Properties::SpinStep;
using Properties::ValidatingValue;

// The scene's angle units.
constexpr int kStepDegrees = 0;
constexpr int kStepRadians = 1;
constexpr int kStepRevolutions = 2;
constexpr std::uint32_t kStepValueId = 7;

struct SpinStepCase {
    // Either a complete xs:restriction element or just a type name such as "xs:integer";
    // spinTestSchemaText tells them apart by the leading "<".
    const char* restriction;
    int angleUnit;
    const char* shown;
    bool up;
    // The step before it is cut to a whole number: 2.7 is expected for a row that only goes from
    // 10 to 8.
    double size;
    const char* after;
};

// Each row: the schema's restriction, the scene's angle unit, the text the
// row shows, the direction; the step for that text and what the row shows
// once the stepped text went through the validator.
const SpinStepCase kSpinStepCases[] = {
    // Whole numbers: truncated steps, never below 1, not clamped.
    {R"(<xs:restriction base="xs:integer" qx:increment="1"/>)", kStepDegrees, "5", true, 1.0, "6"},
    {R"(<xs:restriction base="xs:integer" qx:increment="0.1" qx:incrementType="Fraction"/>)", kStepDegrees, "3",
     true, 0.3, "4"},
    {R"(<xs:restriction base="xs:integer" qx:increment="2.7"/>)", kStepDegrees, "10", false, 2.7, "8"},
    {R"(<xs:restriction base="xs:integer"><xs:minInclusive value="0"/><xs:maxInclusive value="1000"/></xs:restriction>)",
     kStepDegrees, "  7 frames", true, 10.0, "17"},
    {R"(<xs:restriction base="xs:integer"><xs:minInclusive value="0"/><xs:maxInclusive value="10"/></xs:restriction>)",
     kStepDegrees, "10", true, 0.1, "11"},
    {R"(<xs:restriction base="xs:integer"/>)", kStepDegrees, "", true, 1.0, "1"},
    {R"(<xs:restriction base="xs:integer" qx:increment="15" qx:incrementType="DegreeAngle"/>)", kStepRadians, "4",
     true, static_cast<float>(15 * 0.017453292519943295), "5"},
    {"xs:nonNegativeInteger", kStepDegrees, "0", false, 1.0, "0"},
    {"xs:integer", kStepDegrees, "0", false, 1.0, "-1"},
    // Real numbers.
    {R"(<xs:restriction base="xs:double" qx:increment="0.1" qx:incrementType="Fraction"/>)", kStepDegrees, "0", true,
     0.1, "0.1"},
    {R"(<xs:restriction base="xs:double" qx:increment="0.1" qx:incrementType="Fraction"/>)", kStepDegrees, "2", true,
     0.2, "2.2"},
    {R"(<xs:restriction base="xs:decimal" qx:increment="5" qx:incrementType="DegreeAngle"/>)", kStepRadians, "0",
     true, static_cast<float>(0.08726646259971647), "0.087266"},
    {R"(<xs:restriction base="xs:decimal" qx:increment="5" qx:incrementType="DegreeAngle"/>)", kStepDegrees, "1.5",
     true, 5.0, "6.5"},
    {R"(<xs:restriction base="xs:decimal" qx:increment="90" qx:incrementType="DegreeAngle"/>)", kStepRevolutions,
     "0.5", false, 0.25, "0.25"},
    {R"(<xs:restriction base="xs:double"><xs:minInclusive value="0"/><xs:maxInclusive value="10"/></xs:restriction>)",
     kStepDegrees, "1", true, 0.1, "1.1"},
    {R"(<xs:restriction base="xs:double"/>)", kStepDegrees, "1,5", true, 1.0, "2.0"},
    {R"(<xs:restriction base="xs:double"/>)", kStepDegrees, "no number", false, 1.0, "-1.0"},
    {R"(<xs:restriction base="xs:double" qx:increment="1"><xs:maxInclusive value="10"/></xs:restriction>)",
     kStepDegrees, "9.5", true, 1.0, "10.0"},
    {R"(<xs:restriction base="xs:double" qx:increment="0.25"><xs:minInclusive value="-1"/><xs:fractionDigits value="3"/></xs:restriction>)",
     kStepDegrees, "-0.9", false, 0.25, "-1.000"},
};

class SpinStepTableTest : public ::testing::TestWithParam<SpinStepCase> {};

TEST_P(SpinStepTableTest, StepsByTheSchemaAndShowsWhatTheValidatorWrites)
{
    const SpinStepCase& c = GetParam();
    XMLSchema schema;
    MetaXMLElement* definition = spinTestDefinition(schema, c.restriction);
    ASSERT_NE(nullptr, definition);
    // The table counts on lenient parsing: "  7 frames" is read as 7, "1,5" as 1, and an empty
    // text or "no number" as 0.
    const double shownNumber = SpinStep::isWholeNumberKind(definition->getKind())
                                   ? AdvXMLParser::parseInt(c.shown)
                                   : AdvXMLParser::parseDouble(c.shown);
    // A Fraction step scales with the number, so 0.1 gives 0.2 at 2, but 0.1 itself at 0. An angle
    // step is converted to the scene's unit: 90 degrees are 0.25 revolutions. With both limits and
    // no increment the step is a hundredth of the range, 10 for 0 to 1000. With nothing given it
    // is 1.
    EXPECT_DOUBLE_EQ(c.size, SpinStep::size(definition->getRestriction(), shownNumber, c.angleUnit));

    SpinTestValidator validator;
    Properties::PropertyRow row;
    row.definition = definition;
    auto* value = new ValidatingValue(&validator, &row, kStepValueId);
    value->addRef();
    // An integer step of 0.3 is cut to 0 and raised to 1, so 3 becomes 4. For real numbers the
    // validator applies the limits: 9.5 plus 1 exceeds the maximum of 10 and shows as 10.0.
    value->setText(SpinStep::steppedText(definition->getKind(), definition->getRestriction(), c.shown, c.up,
                                         c.angleUnit));
    EXPECT_EQ(c.after, value->getText());
    value->release();
}

INSTANTIATE_TEST_SUITE_P(Rows, SpinStepTableTest, ::testing::ValuesIn(kSpinStepCases));

TEST(SpinStepTextTest, RealStepsAreWrittenWithEighteenDecimalsCutAfterTheLastDigit)
{
    MetaXMLElement::Restriction plainHalf;
    plainHalf.incrementKind = MetaXMLElement::PLAIN_INCREMENT;
    plainHalf.increment = 0.5;
    EXPECT_EQ("2.5", SpinStep::steppedText(MetaXMLElement::DOUBLE_KIND, plainHalf, "2", true, kStepDegrees));
    // Trailing zeros are dropped, but one digit stays after the point, so 3 is written as 3.0.
    EXPECT_EQ("3.0", SpinStep::steppedText(MetaXMLElement::DECIMAL_KIND, plainHalf, "3.5", false, kStepDegrees));
    // What the validator is there for.
    MetaXMLElement::Restriction plainTenth;
    plainTenth.incrementKind = MetaXMLElement::PLAIN_INCREMENT;
    plainTenth.increment = 0.1;
    // The double nearest to 0.1 lies slightly above it, and rounding to eighteen decimals makes
    // that visible as the final 6.
    EXPECT_EQ("0.100000000000000006",
              SpinStep::steppedText(MetaXMLElement::DOUBLE_KIND, plainTenth, "0", true, kStepDegrees));
    // Whole numbers past the 32-bit range do not wrap.
    EXPECT_EQ("2147483648", SpinStep::steppedText(MetaXMLElement::INTEGER_KIND, MetaXMLElement::Restriction{},
                                                  "2147483647", true, kStepDegrees));
}

TEST(SpinStepTextTest, NumbersReadTheSameUnderACommaDecimalLocale)
{
    const char* const names[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"};
    // Copied into a string, because a later setlocale call may overwrite what the returned pointer
    // refers to.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool set = false;
    // Any one of these will do, as the installed names differ between systems. Once one is
    // accepted, the || keeps the others from being tried.
    for (const char* name : names)
        set = set || std::setlocale(LC_NUMERIC, name) != nullptr;
    // No locale was changed in this case, so there is nothing to restore before skipping.
    if (!set)
        GTEST_SKIP() << "no comma-decimal locale installed";
    const std::string up = SpinStep::steppedText(MetaXMLElement::DOUBLE_KIND, MetaXMLElement::Restriction{}, "1.5",
                                                 true, kStepDegrees);
    // Put back before the check, so that the outcome is compared and reported under the usual
    // locale.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ("2.5", up);
}

TEST(ValidatingValueTest, EveryTextGoesThroughTheValidatorAndCommitsAsTheRowsValue)
{
    // The validator submits through CommandHistory::getInstance(); the undo count read from this
    // object at the end shows that they are the same history.
    CommandHistory history;
    XMLSchema schema;
    SpinTestValidator validator;
    Properties::PropertyRow row;
    row.definition = spinTestDefinition(
        schema, R"(<xs:restriction base="xs:double"><xs:maxInclusive value="2"/></xs:restriction>)");
    // Set on the row and not on the value, whose own text therefore starts out empty. It is the
    // "before" text of the change that is committed later.
    row.value = ExprParser::ValuePtr("1.0");
    auto* value = new ValidatingValue(&validator, &row, kStepValueId);
    value->addRef();
    EXPECT_EQ(JOZPropertyValue::kStringType, value->getType());
    EXPECT_EQ(kStepValueId, value->getID());
    EXPECT_EQ("", value->getText());

    // The validator gets the raw 7.25 once and cuts it to the maximum of 2, which is shown as 2.0.
    value->setText("7.25");
    EXPECT_EQ(std::vector<std::string>{"7.25"}, validator.formatted);
    EXPECT_EQ("2.0", value->getText());

    // Only now does the row change. propertyChanged finds "2.0" different from "1.0", updates the
    // row and submits one command, and running that command is what fills property.
    value->commit();
    EXPECT_EQ(1, validator.changes);
    EXPECT_EQ("2.0", SpinTestValidator::textOf(row.value));
    EXPECT_EQ("2.0", validator.property);
    EXPECT_EQ(1, history.getNumUndo());
    value->release();
}

} // namespace
