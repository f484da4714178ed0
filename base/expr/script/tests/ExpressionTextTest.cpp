#include "base/expr/script/Evaluator.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionException.h"
#include "base/expr/script/ExpressionTextEvaluator.h"
#include "base/expr/values/InitialValueEvaluator.h"
#include "base/expr/script/ParseException.h"
#include "base/expr/script/Randomizer.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/script/tests/ParserTestSupport.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ExprParser::evaluateText;
using ExprParser::ValuePtr;
using namespace valuetest;

class ExpressionTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerStandardTypesOnce();
        registerBuiltinBindingsOnce();
    }

    static std::string failure(const std::string& text)
    {
        try {
            evaluateText(text, nullptr, true);
        } catch (const QXException& e) {
            return e.what();
        }
        return "no error";
    }
};

struct TextCase {
    const char* text;
    float expected;
};

TEST_F(ExpressionTextTest, ArithmeticFollowsOrdinaryPrecedence)
{
    const std::vector<TextCase> cases = {
        {"1 - 2 * 3 + 4", -1.0f},
        {"2 + 3 * 4", 14.0f},
        {"2 ^ 3 ^ 2", 512.0f},
        {"-2 ^ 2", 4.0f},
        {"10 - 4 - 3", 3.0f},
        {"8 / 4 / 2", 1.0f},
        {"2 * (3 + 4) - 1", 13.0f},
        {"7 / 2", 3.5f},
        {"1 / 0", 0.0f},
        {"5 % 0", 0.0f},
        {"max(3, 5)", 5.0f},
        {"min(3, 5) + max(1, 2) * 2", 7.0f},
        {"sin 0 + cos 0", 1.0f},
        {"sqrt(9) * 2", 6.0f},
        {"acos(2)", 0.0f},
        {"constrainPi(4)", 4.0f - 2.0f * 3.14159265f},
        {"1 ? 2 : 3", 2.0f},
        {"0 ? 2 : 3 + 1", 4.0f},
        {"abs(Vector(3, 4, 0))", 5.0f},
        {"Vector(1, 2, 3) * Vector(1, 1, 1)", 6.0f},
        {"eval(\"1 + 2\") * 2", 6.0f},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(c.expected, real(evaluateText(c.text, nullptr, true)), 1e-5);
    }
}

TEST_F(ExpressionTextTest, ComparisonsTakeTheWholeSum)
{
    // With x = -5 and y = z = 2 the sum is -1; grouping y * z > 0 first would
    // give x + true.
    const ValuePtr result = evaluateText("Real x = -5; Real y = 2; Real z = 2; x + y * z > 0", nullptr, true);
    EXPECT_EQ(2, kind(result));
    EXPECT_FALSE(boolean(result));
    EXPECT_TRUE(boolean(evaluateText("Real x = -3; x + 2 * 2 > 0 && 1 < 2", nullptr, true)));
}

TEST_F(ExpressionTextTest, LocalsLoopsAndBranches)
{
    EXPECT_EQ(3, integer(evaluateText("Int i = 0; while (i < 3) i += 1; i", nullptr, true)));
    EXPECT_EQ(14, integer(evaluateText(
                      "Int s = 0; Int i = 0; while (i < 5) { i += 1; if (i == 3) s += 10; else s += 1; } s", nullptr,
                      true)));
    EXPECT_EQ(2, integer(evaluateText("Int a = 1; if (a > 5) { a = 10; } else if (a > 0) { a = 2; } else a = 3; a",
                                      nullptr, true)));
    EXPECT_EQ("abc", text(evaluateText("String t = \"ab\"; t += \"c\"; t", nullptr, true)));
    const ValuePtr v = evaluateText("Vector v = Vector(1, 2, 3); v = v * 2; v", nullptr, true);
    ASSERT_EQ(4, kind(v));
    EXPECT_FLOAT_EQ(6.0f, v.getType()->getVector3(v)[2]);
}

TEST_F(ExpressionTextTest, MembersOfLocalsReadTheCurrentValue)
{
    EXPECT_FLOAT_EQ(4.0f, real(evaluateText("Vector v = Vector(1, 2, 3); v.y * 2", nullptr, true)));
    EXPECT_FLOAT_EQ(6.0f, real(evaluateText("Vector v; v = Vector(4, 5, 6); v.z", nullptr, true)));
    // A member written through the local reaches the local itself.
    EXPECT_FLOAT_EQ(7.0f, real(evaluateText("Vector v = Vector(1, 2, 3); v.y = 7; v.y", nullptr, true)));
    EXPECT_FLOAT_EQ(9.0f, real(evaluateText("Vector v = Vector(1, 2, 3); v.x += 8; v.x", nullptr, true)));
}

// A local lives only while its run does: a handle stored beyond the run
// through "<~" takes what the local holds, never a reference to its slot,
// which the next run of this thread reuses, nor a member acting on the
// local's own block.
TEST_F(ExpressionTextTest, AHandleKeptBeyondTheRunHoldsNoReferenceToItsLocals)
{
    const struct {
        const char* text;
        const char* kept;
    } cases[] = {
        {"Vector v = Vector(1, 2, 3); x <~ v", "Vector(1.0, 2.0, 3.0)"},
        {"String t = \"kept\"; x <~ t", "kept"},
        // Through a local that refers to another local.
        {"Real r = 2; Real y; y <~ r; r = 5; x <~ y", "5.0"},
        // A local that refers to an owner's variable hands that reference on.
        {"Real y; y <~ b; x <~ y; b = 9", "9.0"},
        // A member of a local, alone or through another local.
        {"Vector v = Vector(1, 2, 3); x <~ v.y; v.y = 5", "2.0"},
        {"Vector v = Vector(1, 2, 3); Real y; y <~ v.z; x <~ y", "3.0"},
        // Locals referring to each other within the run still do.
        {"Real r = 1; Real y; y <~ r; r = 4; x <~ y * 2", "8.0"},
    };
    for (const auto& c : cases) {
        for (const bool reference : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + (reference ? " (machine)" : " (compiled)"));
            parsertest::ScriptOwner owner("owner");
            owner.variables["x"] = ValuePtr(1.0f);
            owner.variables["b"] = ValuePtr(1.0f);
            SymbolResolver resolver(&owner);
            ExprParser::Expression expression(c.text, &owner, true, nullptr);
            const std::string outcome = parsertest::evaluationOutcome(expression, reference);
            EXPECT_FALSE(outcome.starts_with("error")) << outcome;
            // Another run takes the locals' storage over.
            EXPECT_FLOAT_EQ(15.0f, real(evaluateText("Real p = 7; Real q = 8; p + q", nullptr, true)));
            EXPECT_EQ(c.kept, text(owner.variables["x"]));
        }
    }
}

// Each text, compiled and run by the operator-precedence machine, gives the
// outcome.
struct TextOutcome {
    std::string text;
    std::string outcome;
};

void expectCompiledAndMachineOutcomes(const std::vector<TextOutcome>& cases)
{
    for (const TextOutcome& c : cases) {
        for (const bool reference : {false, true}) {
            SCOPED_TRACE(c.text + (reference ? " (machine)" : " (compiled)"));
            ExprParser::Expression expression(c.text, nullptr, true, nullptr);
            EXPECT_TRUE(expression.runsCompiled());
            EXPECT_EQ(c.outcome, parsertest::evaluationOutcome(expression, reference));
        }
    }
}

// A member is read from the value the local holds now: through the
// reference "<~" made of it, or not at all when it holds another type.
TEST_F(ExpressionTextTest, AMemberOfALocalIsThatOfTheValueItHolds)
{
    const std::string invalid = "error: Error:\n'v.x': Invalid use of this ValuePtrType";
    expectCompiledAndMachineOutcomes({
        {"Vector v = Vector(1, 2, 3); Vector w; w <~ v; w.y = 7; v.y", "0: 7.0"},
        {"Vector v; v <~ 1; v.x", invalid},
        {"Vector v; v <~ \"abc\"; v.x", invalid},
        {"Vector v; Real r = 2; v <~ r; v.x", invalid},
    });
}

// A member of a local acts on the local's own block. When the statement
// gives the local another value before that member is used, the member still
// has the block it was taken from, which lasts until the run ends.
TEST_F(ExpressionTextTest, AMemberOfALocalKeepsItsBlockWhenTheLocalChanges)
{
    expectCompiledAndMachineOutcomes({
        {"Vector v = Vector(1, 2, 3); v.x + (v <~ 5)", "0: 6.0"},
        {"Vector v = Vector(1, 2, 3); v.y = (v /= v.x - 1); v", "0: 0.0"},
    });
}

TEST_F(ExpressionTextTest, ErrorsOfEvaluation)
{
    EXPECT_EQ("Error:\n'1 < 2 < 3': InvalidFunctionArgument", failure("1 < 2 < 3"));
    EXPECT_EQ("Error:\n'1 + 1 && 1': InvalidFunctionArgument", failure("1 + 1 && 1"));
    EXPECT_EQ("Error:\n'while (1) 1;': Maximum number of iterations exceeded", failure("while (1) 1;"));
    EXPECT_EQ("Error: 'Real x': InvalidSyntax", failure("Real x"));
    EXPECT_EQ("Error: '   ': InvalidSyntax", [] {
        ExprParser::Expression expression;
        expression.setExpression("   ", nullptr, true, true, nullptr, true);
        try {
            expression.evaluate();
        } catch (const QXException& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    }());
    // eval runs its text without assignments.
    EXPECT_NE(std::string::npos, failure("eval(\"1 = 2\")").find("Assignment in read-only expression"));
}

TEST_F(ExpressionTextTest, PrecedenceResolvedOnceGivesWhatTheMachineGives)
{
    const char* const compiled[] = {
        "1 - 2 * 3 + 4",
        "2 ^ 3 ^ 2 - -2 ^ 2",
        "2 * (3 + 4) - 1 / (0.5 - 0.25) % 3",
        "1 + 2 * 3 > 6 && !(2 < 1) || 0",
        "max(3, min(5, 2 + 1)) * abs(-3)",
        "sin(0.5) * abs(Vector(1, 2, 2) * 0.5) - 1",
        "Vector(1, 2, 3) * Vector(1, 1, 1) + sqrt 16",
        "Vector(1, 2, 3) * 2 - Vector(0, 1, 0)",
        "\"ab\" + 1 + 2",
        "1 + \"2.5\" * 2",
        "1 + 2; 3 * 4",
        "1 + 2;",
        "constrainPi(10) + cos 0 + exp 1 + ln 1 + log 100",
        "((((1))))",
        "\"x\" - Vector(1, 2, 3)",
        "Vector(1, 2, 3) ^ Vector(0, 1, 0) + 1",
        // Locals, assignments, conditionals and control flow.
        "Real x; x = 4",
        "Real x = 2; x += 3; x *= 2; x -= 1; x /= 4",
        "Vector v = Vector(1, 2, 3); v.y = 7; v.x += v.y; v",
        "String t = \"a\"; t = t + 1; t",
        "1 ? 2 : 3",
        "0 ? 2 : 1 + 3",
        "Real x; Real y; 0 ? (x = 1) : (y = 2); x + y * 10",
        "Real a; Real b; (a = 1) && (b = 2); a + b",
        "Real a; Real b; (a = 1) || (b = 2); a + b",
        "if (1) 2; else 3;",
        "if (0) 2; else 3;",
        "if (0) 2;",
        "Real x; if (x < 1) { x = 5; x += 1 } else { x = 9 } x",
        "Real x = 2; if (x > 3) x = 1; else if (x > 1) x = 7; else x = 8; x",
        "Real s; Real i; while (i < 10) { if (i % 3 < 1) s += i * 2; else s -= 0.5; i += 1; } s",
        "Int n; while (n < 5) n += 1; n * 2",
        "Int n; while (n < 3) { Int k; while (k < 4) { k += 1; n += 1 } } n",
        "{ 1; 2 } 3 + 4",
        "Real x; while (1) x += 1;",
        "Real x; while (x < 20000) x += 1; x",
        "Real x; x = \"abc\" - 1; x",
        // A local that reads as null takes an operator's result as the
        // machine's reference to it does.
        "Null n; n % \"t\"",
        "Function2 f; f == \"t\"",
        "Object o; (o) / \"t\" + 1",
        // A local read by value, kept as a handle, or written.
        "Real x = 1; Real y; y <~ x; x = 5; y",
        "Real x = 1; Real y = x; x = 5; y * 10 + x",
        "Real x = 3; -x + abs(x) * (x < 4 ? x : 0)",
        // Reals met by Reals and Ints, computed and stored directly.
        "Real x = -3; x % 3",
        "Real x = 7.5; x % 2 + x % -2 + (0 - x) % 2 + x % 0.7",
        "Real x = 16777217; x % 3 + 20000000 % 7 + (x + 1) % -5",
        "Real x = 5; x % 0 + x / 0 + x / 4 + x * 3 - 2",
        "Real x; x = 3",
        "Real x; x = 3; x",
        "Real x; x = 0.5",
        "Real x = 1; x += 2; x -= 1; x *= 3; x /= 4; x /= 0",
        "Real x = 2; (x < 3) + (x <= 2) + (x > 1) + (x >= 5)",
        "Real x = 2; Real y = 3; x < y ? x % y : y / x",
        "Int n = 7; n % 3 + n / 2 + (n < 8)",
        "Int n = 7; n += 2.5; n -= 1; n",
        "Bool b; Real x = 1; b = x; b += 1; x += b; x",
        "Real x = 1; x = \"2\"; x += \"3\"; x",
        // A local read after a write in the same statement sees the write.
        "Real x = 1; x + (x = 5) + x",
        "Real x = 1; x * 10 + (x += 2) + x",
        "Vector v = Vector(1, 2, 3); abs(v) + (v.x = 5) + abs(v)",
        "Real x = 2; Real y = 3; (x < y) + (y = x) + y",
        // Operators joined with the end of their statement or their
        // condition's jump, failing or reaching the jump limit there.
        "Real x; x = 2; { x += 1 } x",
        "Real x; if (x < 1) x = 3; x",
        "Vector v; Real x; while (v < 1) x += 1; x",
        "Real x; while (x < 1) x += Vector(1, 2, 3); x",
        "String t = \"a\"; Real x; if (x < t) x = 2; else x = 3; x",
        "Real x; while (x > -1) { if (x > 0) x = 1; x -= 1 }",
        "Real x; Real y; while (x < 30000) { if (x < 0) y = 1; x += 1 } x",
        "Vector v = Vector(1, 2, 3); Real x = 2; v += x; v.y",
    };
    for (const char* text : compiled) {
        SCOPED_TRACE(text);
        ExprParser::Expression expression(text, nullptr, true, nullptr);
        EXPECT_TRUE(expression.runsCompiled());
        ExprParser::Expression twin(expression);
        const std::string reference = parsertest::evaluationOutcome(twin, true);
        EXPECT_EQ(reference, parsertest::evaluationOutcome(expression, false));
        EXPECT_EQ(reference, parsertest::evaluationOutcome(expression, false)) << "a second run of the same program";
    }
    // Left to the machine: what depends on the run, and what it rejects.
    const char* const interpreted[] = {
        "1 < 2 < 3", "1, 2", "eval(\"1 + 1\")", "resolve(\"x\")", "1 : 2", "1 +",
        "Vector v; v.normalize(1, 2)", "1 + 2; if (1) { 3 } else { 4 } 5 +", "Real x; 0 ? x = 1 : x = 2; x",
    };
    for (const char* text : interpreted) {
        SCOPED_TRACE(text);
        ExprParser::Expression expression;
        expression.setExpression(text, nullptr, true, false, nullptr, true);
        EXPECT_FALSE(expression.runsCompiled());
    }
}

// Each fault of a script text, as the message the user is shown: what went
// wrong, where, and in which statement.
TEST_F(ExpressionTextTest, EachFaultOfAScriptShowsItsMessage)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1 & 2", "Error:\n'1 & 2'\n   ^   : Unknown Token"},
        {"1 +", "Error:\n'1 +': NotEnoughValues"},
        {"1)", "Error:\n'1)'\n  ^ : MissingLeftParenthesis"},
        {"(1 : 2)", "Error:\n'(1 : 2)': MissingRightParenthesis"},
        {"(1", "Error:\n'(1'\n   ^: InvalidSyntax"},
        {"1 2", "Error:\n'1 2'\n    ^: MissingOperator"},
        {"1, 2", "Error:\n'1, 2': InvalidFunctionArgument"},
        {"3 = 4", "Error:\n'3 = 4'\n   ^   : Invalid assignment"},
        {"else 1;", "Error:\n'else 1'\n     ^  : Missing if"},
        {"while (1) 1;", "Error:\n'while (1) 1;': Maximum number of iterations exceeded"},
        {"", "Error: The expression is empty"},
        {"Real 5", "Error:\n'Real 5'\n     ^  : Invalid Type Declaration"},
        {"Function f(Real a) { a }",
         "Error:\n'Function f(Real a) { a '\n         ^               : "
         "Function Declaration not allowed in this context"},
        {"\"abc", "Error:\n'\"abc'\n ^    : Missing closing quotes"},
        {"Vector v; v.normalize(1, 2)", "Error:\n'v.normalize(1, 2)': Incorrect Method Call"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message, failure(c.text)) << c.text;

    std::string readOnly = "no error";
    try {
        evaluateText("Real x; x = 4", nullptr, false);
    } catch (const QXException& e) {
        readOnly = e.what();
    }
    EXPECT_EQ("Error:\n'x = 4'\n   ^   : Assignment in read-only expression", readOnly);
}

TEST_F(ExpressionTextTest, ResolveGivesTheNullValueForAnUnknownPath)
{
    SymbolResolver resolver(nullptr);
    const ValuePtr result = evaluateText("resolve(\"no.such.thing\")", nullptr, true);
    EXPECT_EQ(7, kind(result));
}

TEST_F(ExpressionTextTest, EvalAndResolveWorkOnTheRunningExpressionsOwner)
{
    parsertest::ScriptOwner owner("owner");
    owner.variables["x"] = ValuePtr(2.0f);
    SymbolResolver resolver(&owner);
    EXPECT_FLOAT_EQ(3.0f, real(evaluateText("eval(\"x + 1\")", &owner, true)));
    EXPECT_FLOAT_EQ(2.0f, real(evaluateText("resolve(\"x\")", &owner, true)));
    EXPECT_EQ(nullptr, ExprParser::getEvaluationOwner());
}

TEST_F(ExpressionTextTest, PrintShowsTheValueOnStandardOutput)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ("hi", text(evaluateText("print \"hi\"", nullptr, true)));
    EXPECT_EQ("hi\n", testing::internal::GetCapturedStdout());
}

TEST_F(ExpressionTextTest, RandLiesBetweenItsBounds)
{
    for (int i = 0; i < 200; ++i) {
        const float value = real(evaluateText("rand(5, 1)", nullptr, true));
        ASSERT_GE(value, 5.0f);
        ASSERT_LE(value, 9.0f);
    }
}

TEST_F(ExpressionTextTest, InstalledEvaluatorBuildsVariableValues)
{
    ExprParser::ExpressionTextEvaluator::install();
    struct Uninstall {
        ~Uninstall() { ExprParser::InitialValueEvaluator::install(nullptr); }
    } uninstall;
    const QXData::ValuePtrData real("r", "Real", "1.5 * 2");
    EXPECT_FLOAT_EQ(3.0f, valuetest::real(real.getValue()));
    const QXData::ValuePtrData vector("v", "Vector", "Vector(1, 2, 3) * 2");
    EXPECT_FLOAT_EQ(4.0f, vector.getValue().getType()->getVector3(vector.getValue())[1]);
    // A text that does not compile leaves the default value; one that fails
    // while running is reported and gives the null value.
    const QXData::ValuePtrData unparsed("u", "Real", "(1");
    EXPECT_FLOAT_EQ(0.0f, valuetest::real(unparsed.getValue()));
    testing::internal::CaptureStdout();
    const QXData::ValuePtrData failing("f", "Real", "1 +");
    EXPECT_EQ("Error creating Variable f: Error:\n'1 +': NotEnoughValues\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(7, kind(failing.getValue()));
}

} // namespace
