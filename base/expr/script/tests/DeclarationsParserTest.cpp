/*
 * Checks what a declarations parser offers once it has run over a text: the names and default
 * values it answers, the completions a resolver builds from it, and the user variable records it
 * updates. Parsing happens in the constructor, so the tests build a parser and then question it.
 * The third constructor argument is a cursor offset that decides whether a function's parameters
 * and body locals are offered. The variable list is passed by pointer and carries its records from
 * one parser to the next.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/script/DeclarationsParser.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ExprParser;

namespace {

class DeclarationsParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        valuetest::registerExpressionTypesOnce();
        valuetest::registerBuiltinBindingsOnce();
    }

    static std::vector<std::string> names(DeclarationsParser& declarations)
    {
        std::vector<std::string> out;
        declarations.getSymbolNames(out);
        return out;
    }

    // What the resolver completes for the text with the declarations as a
    // root and no owner.
    static std::string completions(DeclarationsParser& declarations, const std::string& text)
    {
        SymbolResolver resolver(nullptr);
        std::vector<Completion> out;
        // Names are joined in the order the resolver returns them, so an expected string also
        // checks order and rules out extras.
        resolver.getCompletions(text, out, nullptr, true, &declarations);
        std::string joined;
        for (const Completion& c : out)
            joined += (joined.empty() ? "" : " ") + c.name;
        return joined;
    }
};

TEST_F(DeclarationsParserTest, DeclaredNamesAnswerDefaultValuesOfTheirKind)
{
    DeclarationsParser d("Real a = 2; Vector v;", nullptr, 0);
    EXPECT_TRUE(d.succeeded());
    EXPECT_EQ((std::vector<std::string>{"a", "v"}), names(d));
    const ValuePtr v = d.getSymbol("v");
    // A fatal assertion, so a wrong kind ends the test before the vector pointer is read.
    ASSERT_EQ(4, valuetest::kind(v));
    const float* xyz = v.getType()->getVector3(v);
    EXPECT_EQ(0.0f, xyz[0]);
    EXPECT_EQ(0.0f, xyz[1]);
    EXPECT_EQ(0.0f, xyz[2]);
    const ValuePtr a = d.getSymbol("a");
    ASSERT_EQ(0, valuetest::kind(a));
    // The initial value 2 does not show here; the lookup answers the default of a Real.
    EXPECT_EQ(0.0f, valuetest::real(a));
    // An undeclared name yields a value of kind 7 instead of an exception.
    EXPECT_EQ(7, valuetest::kind(d.getSymbol("b")));
}

TEST_F(DeclarationsParserTest, CompletesWhatWasDeclaredBeforeASyntaxError)
{
    // Parsing stops at the "@", so "after", declared behind it, must be missing from the
    // completions.
    DeclarationsParser d("Real alpha = 2; Vector velocity; velocity.x @ 3; Int after;", nullptr, 0);
    EXPECT_FALSE(d.succeeded());
    EXPECT_EQ("alpha velocity", completions(d, ""));
    EXPECT_EQ("velocity", completions(d, "vel"));
    const std::string members = completions(d, "velocity.");
    // The padding lets a name match at either end of the list, and the spaces around "x" keep it
    // from matching inside a longer name.
    EXPECT_NE(std::string::npos, (" " + members + " ").find(" x ")) << members;
    EXPECT_NE(std::string::npos, (" " + members + " ").find(" z ")) << members;
}

TEST_F(DeclarationsParserTest, ParametersAndBodyLocalsInsideAFunctionBody)
{
    const std::string text = "Real top; Function f(Vector dir, Real speed = 1) { Int steps; sp }";
    // The search includes the brace because "sp" alone would first be found in "speed". It finds
    // offset 62, so the cursor is 64, right behind the typed "sp".
    const int inside = static_cast<int>(text.find("sp }")) + 2;
    DeclarationsParser in(text, nullptr, inside);
    EXPECT_EQ("dir speed steps top", completions(in, ""));
    EXPECT_EQ("speed steps", completions(in, "s"));
    EXPECT_EQ(4, valuetest::kind(in.getSymbol("dir")));
    EXPECT_EQ(1, valuetest::kind(in.getSymbol("steps")));

    // The offset of the opening brace itself still counts as outside the body, as does the end of
    // the text.
    for (int outside : {0, 3, static_cast<int>(text.find('{')), static_cast<int>(text.size())}) {
        SCOPED_TRACE(outside);
        DeclarationsParser out(text, nullptr, outside);
        EXPECT_EQ("top", completions(out, ""));
    }
    // A parameter named like a local of the text cannot be offered twice.
    EXPECT_THROW(DeclarationsParser("Real x; Function f(Int x) { x }", nullptr, 28), DuplicateNameException);
    // A definition that repeats a parameter stops the collection, not the
    // constructor.
    DeclarationsParser repeated("Real y; Function f(x, Int x) { x }", nullptr, 32);
    // Offset 32 lies in the body, just behind its "x", yet only "y", declared ahead of the failed
    // definition, is offered.
    EXPECT_FALSE(repeated.succeeded());
    EXPECT_EQ("y", completions(repeated, ""));
}

TEST_F(DeclarationsParserTest, UserVariablesFollowTheTextAndSurviveAnError)
{
    UserVariableList variables;
    DeclarationsParser first("Real speed = 2; # how fast\nInt count; Function twice(Real a) { a * 2 }", &variables,
                             0);
    EXPECT_TRUE(first.succeeded());
    ASSERT_EQ(3u, variables.size());
    // Holding the pointer lets the later comparisons prove that the same record was kept, not just
    // an equal one.
    const std::shared_ptr<QXData::ValuePtrData> speed = variables[0];
    // The comment is everything from behind the "#" to the line's end, leading space included.
    EXPECT_EQ(" how fast", speed->getComment());
    EXPECT_EQ("Function", variables[2]->getType());

    // Declared again: the same record, updated; no longer declared: gone.
    DeclarationsParser second("Int speed = 3; String label;", &variables, 0);
    // Of the three earlier records "count" and "twice" are dropped, and "label" is added.
    ASSERT_EQ(2u, variables.size());
    EXPECT_EQ(speed, variables[0]);
    EXPECT_EQ("Int", speed->getType());
    EXPECT_EQ("3", speed->getInitialValue());
    EXPECT_EQ("label", variables[1]->getName());

    // A text that stops parsing keeps the variables it no longer reaches.
    testing::internal::CaptureStdout();
    // The error is printed to standard output and not thrown, hence the capture around this call.
    // The declaration ahead of the error still takes effect, changing the initial value from 3 to
    // 4.
    DeclarationsParser broken("Int speed = 4; label &", &variables, 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(broken.succeeded());
    EXPECT_NE(std::string::npos, printed.find("Unknown Token"));
    ASSERT_EQ(2u, variables.size());
    EXPECT_EQ(speed, variables[0]);
    EXPECT_EQ("4", speed->getInitialValue());
    EXPECT_EQ("label", variables[1]->getName());
}

} // namespace
