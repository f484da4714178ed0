/*
 * Checks how ValuePtrData turns a type name and an initial text into a value, with a small table
 * answering in place of the expression compiler. Constructing a variable already evaluates its
 * text through the installed evaluator, so getValue shows the outcome, while createValue runs the
 * same step again with a chosen scope and resolve flag. The installed evaluator and the
 * zero-clearing switch are static state shared by the whole process. Two helper classes therefore
 * set them on construction and reset them on destruction, and a test has to declare the helper
 * before the variables it should affect.
 */
#include "base/expr/values/tests/ValueTestSupport.h"

#include "base/core/errors/QXException.h"
#include "base/core/util/StringUtils.h"
#include "base/expr/values/InitialValueEvaluator.h"
#include "base/expr/values/ValuePtrData.h"
#include "tests/support/UserInterfaceFlagScope.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using ExprParser::ValuePtr;
using QXData::ValuePtrData;
using namespace valuetest;

namespace {

// Stands in for the expression compiler: knows a few texts (blanks
// ignored), throws for "boom", and treats anything else as not compiling.
class TableEvaluator : public ExprParser::InitialValueEvaluator {
public:
    // Fills the table before installing itself, so a lookup never meets a half-built evaluator.
    TableEvaluator()
    {
        m_values["2.5"] = ValuePtr(2.5f);
        m_values["2.6"] = ValuePtr(2.6f);
        m_values["0"] = intValue(0);
        m_values["0.0"] = ValuePtr(0.0f);
        m_values["0.00"] = ValuePtr(0.0f);
        m_values["Vector(0,0,0)"] = vector3(0, 0, 0);
        m_values["Vector(0,1,0)"] = vector3(0, 1, 0);
        m_values["true"] = boolValue(true);
        install(this);
    }
    // Sets the slot to null and does not bring back an earlier evaluator, so two of these must not
    // be alive at once. The test that runs without an evaluator relies on the slot being empty
    // again.
    ~TableEvaluator() override { install(nullptr); }

    // Records the request before anything can fail, so a text that throws or is unknown still
    // counts in texts. On false, result is left untouched, which lets the caller's default stand.
    bool evaluate(const std::string& text, SymbolSource* scope, bool resolveNames, ValuePtr& result) override
    {
        texts.push_back(text);
        lastScope = scope;
        lastResolveNames = resolveNames;
        if (text == "boom")
            throw QXException("boom went the text");
        // Blanks are stripped from the lookup key alone: "Vector(0, 1, 0)" finds "Vector(0,1,0)",
        // while texts keeps the spelling that was passed in.
        std::string key = text;
        removeWhitespace(key);
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return false;
        result = found->second;
        return true;
    }

    std::vector<std::string> texts;
    SymbolSource* lastScope = nullptr;
    bool lastResolveNames = false;

private:
    std::map<std::string, ValuePtr> m_values;
};

// Puts the kind number before the text, as in "1 3" for an Int of 3, so a value that prints
// correctly but has the wrong kind still fails the comparison.
std::string describe(const ValuePtr& h)
{
    return std::to_string(kind(h)) + " " + text(h);
}

// Sets the process-wide clearing switch for one block and puts the earlier setting back at its
// end, so no row or later test inherits it.
class ClearingSwitch {
public:
    explicit ClearingSwitch(bool on) : m_before(ValuePtrData::getClearZeroInitialValues())
    {
        ValuePtrData::setClearZeroInitialValues(on);
    }
    ~ClearingSwitch() { ValuePtrData::setClearZeroInitialValues(m_before); }

private:
    bool m_before;
};

} // namespace

// With an empty text each type shows its default value. A name that is not a known kind, such as
// "Vector3", becomes Real, and getType then reports "Real" instead of the name given.
TEST(InitialValues, TheTypeComesFromTheKindName)
{
    registerStandardTypesOnce();
    struct Row {
        const char* typeName;
        std::string type;  // getType afterwards
        std::string value; // the value built
    };
    const Row rows[] = {
        {"Real", "Real", "0 0.0"},       {"Int", "Int", "1 0"},
        {"Bool", "Bool", "2 false"},     {"String", "String", "3 "},
        {"Vector", "Vector", "4 Vector(0.0, 0.0, 0.0)"},
        {"Vector3", "Real", "0 0.0"},    {"nonsense", "Real", "0 0.0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typeName);
        const ValuePtrData variable("v", row.typeName, "");
        EXPECT_EQ(row.type, variable.getType());
        EXPECT_EQ(row.value, describe(variable.getValue()));
    }
    // Null is checked by its kind alone; 7 is also the kind that a failed evaluation leaves
    // behind.
    const ValuePtrData null("n", "Null", "");
    EXPECT_EQ("Null", null.getType());
    EXPECT_EQ(7, kind(null.getValue()));
}

// The evaluated result is assigned through the declared type, not stored as it comes, so the Real
// 2.5 ends up as true in a Bool.
TEST(InitialValues, TheInitialTextIsEvaluatedAndAssignedThroughTheType)
{
    registerStandardTypesOnce();
    TableEvaluator evaluator;
    struct Row {
        const char* type;
        const char* text;
        std::string value;
    };
    const Row rows[] = {
        {"Real", "2.5", "0 2.5"},
        {"Int", "2.6", "1 3"},             // a real result rounded into the Int
        {"Bool", "2.5", "2 true"},
        {"String", "2.5", "3 2.5"},        // the text itself, never compiled
        {"String", "a + b", "3 a + b"},
        {"Real", "speed * 2", "0 0.0"},    // does not compile: the default stays
        {"Vector", "Vector(0, 1, 0)", "4 Vector(0.0, 1.0, 0.0)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.text);
        const ValuePtrData variable("v", row.type, row.text);
        EXPECT_EQ(row.value, describe(variable.getValue()));
    }
    // Looks for "a + b" alone, because the "2.5" of the String row could not be told from the same
    // text in the Real and Bool rows.
    for (const std::string& text : evaluator.texts)
        EXPECT_NE("a + b", text) << "String texts are not compiled";
}

TEST(InitialValues, ScopeAndNameResolutionArePassedOn)
{
    registerStandardTypesOnce();
    TableEvaluator evaluator;
    ValuePtrData variable("v", "Real", "2.5");
    // TableEvaluator stores this pointer without following it, so a non-null address is enough to
    // show that the scope arrives unchanged.
    auto* scope = reinterpret_cast<SymbolSource*>(&variable);
    ValuePtr out;
    variable.createValue(out, scope, true);
    EXPECT_EQ(scope, evaluator.lastScope);
    EXPECT_TRUE(evaluator.lastResolveNames);
    EXPECT_EQ("0 2.5", describe(out));
    // Opposite arguments on the same variable show that both are taken from the current call and
    // not kept from the previous one.
    variable.createValue(out, nullptr, false);
    EXPECT_EQ(nullptr, evaluator.lastScope);
    EXPECT_FALSE(evaluator.lastResolveNames);
}

TEST(InitialValues, WithoutAnEvaluatorTextsKeepTheDefault)
{
    registerStandardTypesOnce();
    // Stops here if another test left an evaluator installed, since the result below would then
    // say nothing about the case without one.
    ASSERT_EQ(nullptr, ExprParser::InitialValueEvaluator::getInstalled());
    const ValuePtrData variable("v", "Real", "2.5");
    EXPECT_EQ("0 0.0", describe(variable.getValue()));
}

// The exception does not leave the constructor. It ends in the null value, unlike a text that
// merely does not compile, which keeps the default of its type.
TEST(InitialValues, AnErrorIsPrintedAndGivesTheNullValue)
{
    registerStandardTypesOnce();
    TableEvaluator evaluator;
    testing::internal::CaptureStdout();
    const ValuePtrData variable("speed", "Real", "boom");
    EXPECT_EQ("Error creating Variable speed: boom went the text\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(7, kind(variable.getValue()));

    // Declared outside the block so that the comparison runs after the flag scope has ended.
    std::string printed;
    {
        // With the user interface up nothing is printed.
        const testsupport::UserInterfaceFlagScope interactive(true);
        testing::internal::CaptureStdout();
        const ValuePtrData quiet("speed", "Real", "boom");
        printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(7, kind(quiet.getValue()));
    }
    EXPECT_EQ("", printed);
}

TEST(InitialValues, ZeroTextsAreClearedOnlyWhileTheSwitchIsOn)
{
    registerStandardTypesOnce();
    TableEvaluator evaluator;
    struct Row {
        const char* type;
        const char* text;
        std::string kept; // the text afterwards
    };
    // "Vector(0.0, 0.0, 0.0)" is missing from the evaluator's table, so it does not compile and is
    // cleared all the same, whereas "0.00" evaluates to zero and stays. The spelling of the text
    // decides, not the value.
    const Row rows[] = {
        {"Vector", "Vector(0,0,0)", ""},
        {"Vector", "Vector( 0,\t0 ,\r\n0 )", ""},
        {"Vector", "Vector(0.0, 0.0, 0.0)", ""},
        {"Vector", "Vector(0, 1, 0)", "Vector(0, 1, 0)"},
        {"Real", "0", ""},
        {"Real", " 0.0 ", ""},
        {"Real", "0.00", "0.00"},  // zero, but not one of the spellings
        {"Real", "2.5", "2.5"},
        {"Int", "0", ""},
        {"Bool", "true", "true"},
        {"Real", "unknown", "unknown"}, // does not compile: default, but no zero spelling
        {"String", "0", "0"},      // strings are never cleared
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " '" + row.text + "'");
        // The text is set after the type, so that the type's own rewrite of
        // a "0" text plays no part; building the value clears or keeps it.
        ValuePtr built;
        {
            const ClearingSwitch on(true);
            ValuePtrData variable("v", row.type, "");
            variable.setInitialValue(row.text);
            variable.createValue(built, nullptr, false);
            EXPECT_EQ(row.kept, variable.getInitialValue());
        }
        {
            // With the switch off even the zero spellings come back unchanged, including the tabs
            // and line breaks of the second row.
            const ClearingSwitch off(false);
            ValuePtrData variable("v", row.type, "");
            variable.setInitialValue(row.text);
            variable.createValue(built, nullptr, false);
            EXPECT_EQ(row.text, variable.getInitialValue());
        }
    }
}

// The text is kept across a change of type and evaluated again for the new one: "2.5" first gives
// the Real 2.5, then the Int 3.
TEST(InitialValues, ChangingTheTypeRebuildsTheValue)
{
    registerStandardTypesOnce();
    TableEvaluator evaluator;
    ValuePtrData variable("v", "Real", "2.5");
    EXPECT_EQ("0 2.5", describe(variable.getValue()));
    variable.setType("Int");
    EXPECT_EQ("Int", variable.getType());
    EXPECT_EQ("1 3", describe(variable.getValue()));
    // Counted after the change to Int, so a further evaluation for the repeated type would show up
    // as a difference.
    const size_t evaluations = evaluator.texts.size();
    variable.setType("Int");
    EXPECT_EQ(evaluations, evaluator.texts.size()) << "the same type builds nothing";
    variable.setType("Vector3");
    EXPECT_EQ("Real", variable.getType());
}
