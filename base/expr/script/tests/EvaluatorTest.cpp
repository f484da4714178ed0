/*
 * Evaluates expressions given as hand-built token lists and checks what comes out, so no source
 * text is parsed on the way. A test composes items, run() or error() loads them into the fixture's
 * one Expression and evaluates it, and the test then compares the result, the variable or object
 * written to, or the exact error text. Jump targets are indices into the token list, while a
 * semicolon's argument is an offset into the text passed beside it. Loading replaces tokens,
 * operands and text but keeps localPrototypes, so a test with locals sets those before it builds.
 */
#include "base/expr/script/tests/EvaluatorTestSupport.h"
#include "base/expr/values/tests/ReflectionTestSupport.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include "base/expr/bindings/Function2Type.h"
#include "base/expr/bindings/FunctionType.h"
#include "base/expr/bindings/Method2Type.h"
#include "base/expr/bindings/ReadWriteMethodType.h"

#include "base/expr/script/Evaluator.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionException.h"
#include "base/expr/script/ParseException.h"
#include "base/expr/script/TokenKind.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValuePtrType.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace K = ExprParser::TokenKind;
using ExprParser::Expression;
using ExprParser::ValuePtr;
using evaluatortest::build;
using evaluatortest::Item;
using evaluatortest::num;
using evaluatortest::op;
using evaluatortest::str;
using evaluatortest::value;
using namespace valuetest;
using reflectiontest::Gadget;

using LevelRW = ExprParser::ReadWriteMethodType<Gadget, float, &Gadget::getLevel, float, &Gadget::setLevel>;
using TwiceF = ExprParser::FunctionType<Gadget, float, float, &Gadget::twice>;
using JoinF2 = ExprParser::Function2Type<Gadget, std::string, const std::string&, int, &Gadget::join>;
using PlaceM2 = ExprParser::Method2Type<Gadget, const QX::Vector3&, float, &Gadget::place>;

// GoogleTest makes a new fixture object for each test, so no tokens, locals or results carry over
// between tests. Several runs inside one test do share the same Expression.
class EvaluatorTest : public ::testing::Test {
protected:
    // Runs before each test body, so a test that is run alone or in another order has the types
    // registered as well.
    void SetUp() override { registerStandardTypesOnce(); }

    // Builds, evaluates and returns the result; the expression text is only
    // used in error messages.
    ValuePtr run(const std::vector<Item>& items, const std::string& source = "test")
    {
        // Loading first drops the tokens of the previous run, so one test can call this many
        // times. An exception from evaluate() passes through to the test; use error() where a
        // failure is expected.
        build(expression, items, source);
        expression.evaluate();
        return expression.result;
    }

    // Evaluates and hands back the message of the ExpressionException. Another kind of exception
    // is not caught here and fails the test. When nothing is thrown the result is the text "no
    // error", so a comparison with the expected message fails and shows why.
    std::string error(const std::vector<Item>& items, const std::string& source = "test")
    {
        build(expression, items, source);
        try {
            expression.evaluate();
        } catch (const ExprParser::ExpressionException& e) {
            return e.what();
        }
        return "no error";
    }

    // A name as the parser leaves it: a read-only reference to a variable.
    static Item name(ValuePtr& variable)
    {
        // The handle stands for the caller's variable instead of holding a copy of its value:
        // assignment operators change that variable, and a later change to it is seen by the next
        // evaluation. The read-only mark does not stop an assignment operator, as the tests on
        // assignments show.
        ValuePtr h = ValuePtr::proxy(variable);
        h.makeReadOnlyReference();
        return value(h, K::IdentifierToken);
    }

    // A member as the parser leaves it: bound, then made read-only.
    static Item property(ExprParser::ValuePtrType* binding, Gadget& gadget)
    {
        // Binding ties the handle to the caller's gadget itself, so the tests can look for writes
        // in gadget.level and gadget.writes afterwards. The gadget therefore has to live as long
        // as the handle is evaluated.
        ValuePtr h;
        binding->bind(h, &gadget);
        h.makeReadOnlyReference();
        return value(h, K::IdentifierToken);
    }

    // A member, so that a test can read the result after evaluate() has thrown, evaluate the same
    // tokens twice, or set localPrototypes before the tokens are built.
    Expression expression;
};

// Makes a finished vector operand in one token. The VectorConstructor operator is not involved, so
// rows using this check only what happens to the vector afterwards.
Item vec(float x, float y, float z)
{
    return value(vector3(x, y, z));
}

// One row of a table whose results are read as floats. Only the items are evaluated; the source
// labels the row and serves as the statement text in errors, so the two have to be kept in step by
// hand.
struct RealCase {
    const char* source;
    std::vector<Item> items;
    float expected;
};

TEST_F(EvaluatorTest, OrdinaryPrecedenceAndGrouping)
{
    // The rows are chosen so that a wrong grouping changes the number. 10 - 4 - 3 groups from the
    // left to 3, where the right would give 9; 2 ^ 3 ^ 2 groups from the right to 2 ^ 9 = 512,
    // where the left would give 64. Unary minus binds tighter than the power, so -2 ^ 2 is (-2) ^
    // 2 = 4, and sin 0 + 1 is (sin 0) + 1 = 1.
    const std::vector<RealCase> cases = {
        {"1 - 2 * 3 + 4", {num(1), op(K::Subtract), num(2), op(K::Multiply), num(3), op(K::Add), num(4)}, -1.0f},
        {"2 + 3 * 4", {num(2), op(K::Add), num(3), op(K::Multiply), num(4)}, 14.0f},
        {"10 - 4 - 3", {num(10), op(K::Subtract), num(4), op(K::Subtract), num(3)}, 3.0f},
        {"8 / 4 / 2", {num(8), op(K::Divide), num(4), op(K::Divide), num(2)}, 1.0f},
        {"2 * 3 ^ 2 - 1", {num(2), op(K::Multiply), num(3), op(K::Power), num(2), op(K::Subtract), num(1)}, 17.0f},
        {"2 ^ 3 ^ 2", {num(2), op(K::Power), num(3), op(K::Power), num(2)}, 512.0f},
        {"-2 ^ 2", {op(K::UnaryMinus), num(2), op(K::Power), num(2)}, 4.0f},
        {"2 * (3 + 4)",
         {num(2), op(K::Multiply), op(K::LeftParenthesis), num(3), op(K::Add), num(4), op(K::RightParenthesis)},
         14.0f},
        {"sin 0 + 1", {op(K::Sin), num(0), op(K::Add), num(1)}, 1.0f},
        {"1 - -2", {num(1), op(K::Subtract), op(K::UnaryMinus), num(2)}, 3.0f},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.source);
        build(expression, c.items, c.source);
        expression.evaluate();
        EXPECT_FLOAT_EQ(c.expected, real(expression.result));
    }
}

// The pair of runs differs only in the first number, which moves the sum across zero: -5 + 4 = -1
// gives false and -3 + 4 = 1 gives true. Comparing only the last product, 4 > 0, would give true
// both times.
TEST_F(EvaluatorTest, AComparisonTakesTheWholeSum)
{
    // x + y * z > 0 with x = -5, y = z = 2: the sum -1 is compared.
    ValuePtr result = run({num(-5), op(K::Add), num(2), op(K::Multiply), num(2), op(K::Greater), num(0)});
    EXPECT_EQ(2, kind(result));
    EXPECT_FALSE(boolean(result));
    result = run({num(-3), op(K::Add), num(2), op(K::Multiply), num(2), op(K::Greater), num(0)});
    EXPECT_TRUE(boolean(result));
}

TEST_F(EvaluatorTest, OperatorsAndBuiltIns)
{
    const float pi = std::numbers::pi_v<float>;
    // Several rows fix results at the edge of an operation. Division and modulus by zero give 0,
    // and the modulus keeps the sign of its left side, so -7 % 3 is -1. Arguments outside the
    // range of acos and asin act as the nearest bound: acos 2 is acos 1 = 0, and asin(-2) is -pi /
    // 2. Whole numbers still divide to a fraction, 7 / 2 = 3.5, a text on the right of a number is
    // read as a number, and the product of two vectors is their dot product, 1 + 2 + 3 = 6.
    const std::vector<RealCase> cases = {
        {"7 / 2", {num(7), op(K::Divide), num(2)}, 3.5f},
        {"1 / 0", {num(1), op(K::Divide), num(0)}, 0.0f},
        {"7 % 3", {num(7), op(K::Modulus), num(3)}, 1.0f},
        {"-7 % 3", {op(K::UnaryMinus), num(7), op(K::Modulus), num(3)}, -1.0f},
        {"5 % 0", {num(5), op(K::Modulus), num(0)}, 0.0f},
        {"2 ^ 0.5", {num(2), op(K::Power), num(0.5f)}, std::sqrt(2.0f)},
        {"-3", {op(K::UnaryMinus), num(3)}, -3.0f},
        {"max(3, 5)",
         {op(K::Max), op(K::LeftParenthesis), num(3), op(K::Comma), num(5), op(K::RightParenthesis)},
         5.0f},
        {"max(-1, -2)",
         {op(K::Max), op(K::LeftParenthesis), op(K::UnaryMinus), num(1), op(K::Comma), op(K::UnaryMinus), num(2),
          op(K::RightParenthesis)},
         -1.0f},
        {"min(3, 5)",
         {op(K::Min), op(K::LeftParenthesis), num(3), op(K::Comma), num(5), op(K::RightParenthesis)},
         3.0f},
        {"abs(-3)", {op(K::Abs), op(K::LeftParenthesis), op(K::UnaryMinus), num(3), op(K::RightParenthesis)}, 3.0f},
        {"abs Vector(3, 4, 0)", {op(K::Abs), vec(3, 4, 0)}, 5.0f},
        {"acos 2", {op(K::Acos), num(2)}, 0.0f},
        {"acos 0", {op(K::Acos), num(0)}, pi / 2},
        {"asin(-2)",
         {op(K::Asin), op(K::LeftParenthesis), op(K::UnaryMinus), num(2), op(K::RightParenthesis)},
         -pi / 2},
        {"atan 1", {op(K::Atan), num(1)}, pi / 4},
        {"cos 0", {op(K::Cos), num(0)}, 1.0f},
        {"cosh 0", {op(K::Cosh), num(0)}, 1.0f},
        {"exp 1", {op(K::Exp), num(1)}, std::numbers::e_v<float>},
        {"ln 1", {op(K::Ln), num(1)}, 0.0f},
        {"log 100", {op(K::Log), num(100)}, 2.0f},
        {"sin(pi / 2)", {op(K::Sin), num(pi / 2)}, 1.0f},
        {"sinh 0", {op(K::Sinh), num(0)}, 0.0f},
        {"sqrt 16", {op(K::Sqrt), num(16)}, 4.0f},
        {"tan 0", {op(K::Tan), num(0)}, 0.0f},
        {"tanh 0", {op(K::Tanh), num(0)}, 0.0f},
        {"constrainPi(4)", {op(K::ConstrainPi), num(4)}, 4.0f - 2.0f * pi},
        {"constrainPi(-4)",
         {op(K::ConstrainPi), op(K::LeftParenthesis), op(K::UnaryMinus), num(4), op(K::RightParenthesis)},
         2.0f * pi - 4.0f},
        {"constrainPi(3.1415932)", {op(K::ConstrainPi), num(3.1415932f)}, 3.1415932f},
        {"constrainPi(10)", {op(K::ConstrainPi), num(10)}, 10.0f - 4.0f * pi},
        {"1 + \"2.5\"", {num(1), op(K::Add), str("2.5")}, 3.5f},
        {"Vector(1,2,3) * Vector(1,1,1)", {vec(1, 2, 3), op(K::Multiply), vec(1, 1, 1)}, 6.0f},
        {"1 ? 2 : 3", {num(1), op(K::Conditional), num(2), op(K::Conditional2), num(3)}, 2.0f},
        {"0 ? 2 : 3", {num(0), op(K::Conditional), num(2), op(K::Conditional2), num(3)}, 3.0f},
        {"1 ? 1 + 1 : 5", {num(1), op(K::Conditional), num(1), op(K::Add), num(1), op(K::Conditional2), num(5)}, 2.0f},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(c.source);
        build(expression, c.items, c.source);
        expression.evaluate();
        // An absolute tolerance suits this table because many expected values are 0 and others
        // come from float approximations of pi. The constrainPi(3.1415932) row relies on more than
        // that: its input lies slightly above the float pi and must come back unchanged, since
        // taking off a full turn would give about -3.14159.
        EXPECT_NEAR(c.expected, real(expression.result), 1e-5);
    }
}

// At 3.0e8 neighbouring floats are 32 apart, so subtracting 2 pi, about 6.28, rounds back to the
// same number. An implementation that only repeats that step would never finish on these inputs.
TEST_F(EvaluatorTest, ConstrainPiSettlesValuesTooLargeToStepThrough)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    // Far beyond the point where a step of 2 pi changes a float at all; the
    // answer still lies within one turn.
    for (const float x : {1.0e20f, -1.0e20f, 3.0e8f, -3.0e38f}) {
        SCOPED_TRACE(x);
        const float settled = real(run({op(K::ConstrainPi), num(x)}));
        // The bounds are widened by 1e-5 because a value slightly past pi may be left as it is, as
        // the constrainPi(3.1415932) row above expects.
        EXPECT_LE(settled, kPi + 1e-5f);
        EXPECT_GE(settled, -kPi - 1e-5f);
    }
}

TEST_F(EvaluatorTest, ComparisonsAndLogicGiveBools)
{
    // One binary operator with its two operands. The kind member is an operator's token kind, not
    // the type kind that the kind() helper reports for a result.
    struct BoolCase {
        const char* source;
        int kind;
        float a, b;
        bool expected;
    };
    const std::vector<BoolCase> cases = {
        {"1 == 1", K::Equals, 1, 1, true},         {"1 == 2", K::Equals, 1, 2, false},
        {"1 != 2", K::NotEquals, 1, 2, true},      {"2 < 1", K::Less, 2, 1, false},
        {"1 < 2", K::Less, 1, 2, true},            {"2 <= 2", K::LessEqual, 2, 2, true},
        {"3 > 2", K::Greater, 3, 2, true},         {"3 >= 4", K::GreaterEqual, 3, 4, false},
        {"0 || 1", K::Or, 0, 1, true},             {"0 || 0", K::Or, 0, 0, false},
        {"1 && 1", K::And, 1, 1, true},            {"1 && 0", K::And, 1, 0, false},
    };
    for (const BoolCase& c : cases) {
        SCOPED_TRACE(c.source);
        const ValuePtr result = run({num(c.a), op(c.kind), num(c.b)});
        // The type is checked as well as the value, because a numeric 0 or 1 in place of a Bool is
        // not what these operators should leave behind.
        EXPECT_EQ(2, kind(result));
        EXPECT_EQ(c.expected, boolean(result));
    }
    // Not takes a number by its truth value: 0 is false, and 2 counts as true although it is not
    // 1.
    EXPECT_TRUE(boolean(run({op(K::Not), num(0)})));
    EXPECT_FALSE(boolean(run({op(K::Not), num(2)})));
    // A comparison with NaN is false either way.
    const float nan = std::nanf("");
    // Both an ordering and its opposite are tried, so evaluating >= as the negation of < would be
    // caught: NaN < 1 is false, and its negation would make NaN >= 1 true.
    EXPECT_FALSE(boolean(run({num(nan), op(K::Less), num(1)})));
    EXPECT_FALSE(boolean(run({num(nan), op(K::GreaterEqual), num(1)})));
    // 1 < 2 && 3 < 4: comparisons bind tighter than "&&".
    EXPECT_TRUE(boolean(run({num(1), op(K::Less), num(2), op(K::And), num(3), op(K::Less), num(4)})));
}

TEST_F(EvaluatorTest, StringsVectorsAndTheLeftOperandsType)
{
    // The left operand decides the type of the result. A text plus 1 appends the number's text and
    // gives "ab1", while a number plus a text, in the table of built-ins above, adds numerically.
    EXPECT_EQ("ab1", text(run({str("ab"), op(K::Add), num(1)})));
    const ValuePtr v = run({op(K::VectorConstructor), op(K::LeftParenthesis), num(1), op(K::Comma), num(2),
                            op(K::Comma), num(3), op(K::RightParenthesis), op(K::Multiply), num(2)});
    // Has to stop the test on a mismatch, because the next line asks the result's type for three
    // floats and they are then read by index.
    ASSERT_EQ(4, kind(v));
    const float* xyz = v.getType()->getVector3(v);
    EXPECT_FLOAT_EQ(2.0f, xyz[0]);
    EXPECT_FLOAT_EQ(4.0f, xyz[1]);
    EXPECT_FLOAT_EQ(6.0f, xyz[2]);
}

// Compares two routes to the same arithmetic over every pair of samples, so that a shortcut for
// plain Reals cannot drift from the general one. The samples include both zeros, a denormal, both
// infinities and NaN, where a small difference in the calculation shows first.
TEST_F(EvaluatorTest, PlainRealsComputeExactlyAsThroughTheirTypes)
{
    // The right operand given by name is read through its type; given as a
    // plain Real it is not. Both must give the same bits.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float samples[] = {0.1f, 0.2f, -3.0f, 0.0f, -0.0f, 1e30f, 1e-40f, 7.0f, inf, -inf, nan};
    // Inside this loop kind is the operator's token kind and hides the kind() helper, which the
    // vector loop below uses again.
    for (int kind : {int(K::Add), int(K::Subtract), int(K::Multiply), int(K::Divide)}) {
        for (float x : samples) {
            for (float y : samples) {
                SCOPED_TRACE(testing::Message() << kind << ": " << x << ", " << y);
                ValuePtr variable(y);
                // The operands are made with ValuePtr(x) and not num(x), since num stores whole
                // numbers as Ints: 7.0f would not be a Real any more, and -0.0f would lose its
                // sign.
                const float viaType = real(run({value(ValuePtr(x)), op(kind), name(variable)}));
                const float direct = real(run({value(ValuePtr(x)), op(kind), value(ValuePtr(y))}));
                // Comparing bits is stricter than comparing floats where it matters here: 0.0f and
                // -0.0f are equal as floats but differ in bits, and a NaN is unequal even to
                // itself although its bits can match.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(viaType), std::bit_cast<std::uint32_t>(direct));
            }
        }
    }
    for (float y : samples) {
        SCOPED_TRACE(y);
        ValuePtr variable(y);
        // The same check for a vector scaled by a Real. The components mix a fraction, a negative
        // and a very large number, so overflow and signs are covered in each position.
        const ValuePtr viaType = run({vec(0.1f, -2.0f, 1e30f), op(K::Multiply), name(variable)});
        const ValuePtr direct = run({vec(0.1f, -2.0f, 1e30f), op(K::Multiply), value(ValuePtr(y))});
        ASSERT_EQ(4, kind(viaType));
        ASSERT_EQ(4, kind(direct));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(viaType.getType()->getVector3(viaType)[i]),
                      std::bit_cast<std::uint32_t>(direct.getType()->getVector3(direct)[i]));
    }
}

TEST_F(EvaluatorTest, PrintWritesTheTextAndKeepsTheValue)
{
    // Capturing has to begin before the run and ends when the text is fetched, so a newline added
    // by Print is part of the comparison. The result stays the text without that newline.
    testing::internal::CaptureStdout();
    const ValuePtr result = run({op(K::Print), str("hello")});
    EXPECT_EQ("hello\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ("hello", text(result));
}

TEST_F(EvaluatorTest, AssignmentsWriteThroughNames)
{
    ValuePtr x(1.0f);
    struct AssignCase {
        const char* source;
        int kind;
        float before, operand, after;
    };
    const std::vector<AssignCase> cases = {
        {"x = 3", K::Assign, 1, 3, 3},           {"x += 2", K::AssignAdd, 1, 2, 3},
        {"x -= 2", K::AssignSubtract, 1, 2, -1}, {"x *= 4", K::AssignMultiply, 1.5f, 4, 6},
        {"x /= 4", K::AssignDivide, 3, 4, 0.75f}, {"x /= 0", K::AssignDivide, 3, 0, 0},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.source);
        // Each row starts from its own value, so the order of the rows does not matter. The checks
        // below look at both the variable and the result: after x *= 4 from 1.5, each must be 6.
        // Dividing by zero stores 0, the same answer as the plain operator gives.
        x = ValuePtr(c.before);
        const ValuePtr result = run({name(x), op(c.kind), num(c.operand)});
        EXPECT_FLOAT_EQ(c.after, real(x));
        EXPECT_FLOAT_EQ(c.after, real(result));
    }
    // Plain operators never write a name.
    x = ValuePtr(1.0f);
    EXPECT_FLOAT_EQ(3.0f, real(run({name(x), op(K::Add), num(2)})));
    EXPECT_FLOAT_EQ(1.0f, real(x));
}

// The binary operators work on the handle of a named property the way the
// compound ones' operations do; the bindings' own operations therefore read
// and never write, and only the compound assignments call the setter.
TEST_F(EvaluatorTest, ArithmeticOnAPropertyReadsItAndNeverCallsTheSetter)
{
    struct Row {
        const char* source;
        int kind;
        float result;
    };
    const std::vector<Row> rows = {
        {"level + 2", K::Add, 5.0f},
        {"level - 2", K::Subtract, 1.0f},
        {"level * 2", K::Multiply, 6.0f},
        {"level ^ 2", K::Power, 9.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        // A new gadget for each row starts the write counter afresh. The level is set through the
        // field, not the setter, so the counter is still 0 when the expression runs and a setter
        // call that stores the same value back would still be noticed.
        Gadget gadget;
        gadget.level = 3.0f;
        EXPECT_FLOAT_EQ(row.result, real(run({property(LevelRW::instance(), gadget), op(row.kind), num(2)})));
        EXPECT_FLOAT_EQ(3.0f, gadget.level);
        EXPECT_EQ(0, gadget.writes);
    }
}

TEST_F(EvaluatorTest, CopyValuePtrStoresTheHandleItself)
{
    // The variable starts as a Real and ends as a text, so this operator replaces the type along
    // with the value.
    ValuePtr x(1.0f);
    run({name(x), op(K::CopyValuePtr), str("now a text")});
    EXPECT_EQ(3, kind(x));
    EXPECT_EQ("now a text", text(x));
}

// With no operator between them, the outcome depends on the first value and on the parentheses. A
// writable property takes the second value, a plain number followed by a parenthesized one is a
// failed call, and two bare numbers miss an operator.
TEST_F(EvaluatorTest, TwoValuesWithoutOperatorAssignToAWritableFirst)
{
    Gadget gadget;
    // level(5): a property followed by a parenthesized value stores it.
    run({property(LevelRW::instance(), gadget), op(K::LeftParenthesis), num(5), op(K::RightParenthesis)});
    EXPECT_FLOAT_EQ(5.0f, gadget.level);
    EXPECT_EQ("Error:\n'1 2': MissingOperator", error({num(1), num(2)}, "1 2"));
    // 3(5): neither writable nor callable.
    EXPECT_EQ("Error:\n'3(5)': Incorrect Method Call",
              error({num(3), op(K::LeftParenthesis), num(5), op(K::RightParenthesis)}, "3(5)"));
}

// The same function is reached in two ways: with an explicit Function1, Function2 or Method2 token
// after the member, or with the parenthesized arguments directly after it. In twice(5) + 1 the
// call must come before the sum: 10 + 1 = 11, where twice(6) would give 12.
TEST_F(EvaluatorTest, CallsThroughBoundMembers)
{
    Gadget gadget;
    // twice(5) as a call through the value, and as the parser's Function1.
    EXPECT_FLOAT_EQ(10.0f, real(run({property(TwiceF::instance(), gadget), op(K::LeftParenthesis), num(5),
                                     op(K::RightParenthesis)})));
    EXPECT_FLOAT_EQ(10.0f, real(run({property(TwiceF::instance(), gadget), op(K::Function1), op(K::LeftParenthesis),
                                     num(5), op(K::RightParenthesis)})));
    EXPECT_FLOAT_EQ(11.0f, real(run({property(TwiceF::instance(), gadget), op(K::LeftParenthesis), num(5),
                                     op(K::RightParenthesis), op(K::Add), num(1)})));
    // join("a", 3) through Function2 and through the value.
    EXPECT_EQ("a#3", text(run({property(JoinF2::instance(), gadget), op(K::Function2), op(K::LeftParenthesis),
                               str("a"), op(K::Comma), num(3), op(K::RightParenthesis)})));
    EXPECT_EQ("b#4", text(run({property(JoinF2::instance(), gadget), op(K::LeftParenthesis), str("b"),
                               op(K::Comma), num(4), op(K::RightParenthesis)})));
    // A wrong argument count is an incorrect call.
    EXPECT_EQ("Error:\n'twice(1, 2)': Incorrect Method Call",
              error({property(TwiceF::instance(), gadget), op(K::LeftParenthesis), num(1), op(K::Comma), num(2),
                     op(K::RightParenthesis)},
                    "twice(1, 2)"));
    // place(Vector(1, 2, 3), 2) is a statement: the method runs, no value.
    build(expression,
          {property(PlaceM2::instance(), gadget), op(K::Method2), op(K::LeftParenthesis), vec(1, 2, 3), op(K::Comma),
           num(2), op(K::RightParenthesis)},
          "place");
    // Evaluated by hand and not inside a float comparison because the method has no value to
    // return. Its effect is read from the gadget, 1 * 2 = 2 and 3 * 2 = 6, and the expression's
    // result reads as 0.
    expression.evaluate();
    EXPECT_FLOAT_EQ(2.0f, gadget.position[0]);
    EXPECT_FLOAT_EQ(6.0f, gadget.position[2]);
    EXPECT_EQ(0, integer(expression.result));
}

// One setter call per assignment is the rule checked here. The gadget is kept across the runs, so
// its counter adds up to 1 and then 2, and the levels follow on: 1 + 2 = 3, then 3 / 4 = 0.75.
TEST_F(EvaluatorTest, CompoundAssignmentToAPropertyCallsTheSetterOnce)
{
    Gadget gadget;
    gadget.level = 1.0f;
    EXPECT_FLOAT_EQ(3.0f, real(run({property(LevelRW::instance(), gadget), op(K::AssignAdd), num(2)})));
    EXPECT_FLOAT_EQ(3.0f, gadget.level);
    EXPECT_EQ(1, gadget.writes);
    run({property(LevelRW::instance(), gadget), op(K::AssignDivide), num(4)});
    EXPECT_FLOAT_EQ(0.75f, gadget.level);
    EXPECT_EQ(2, gadget.writes);
    run({property(LevelRW::instance(), gadget), op(K::Assign), num(8)});
    EXPECT_FLOAT_EQ(8.0f, gadget.level);
}

TEST_F(EvaluatorTest, ErrorsCarryThePrefixTheStatementAndTheCodeText)
{
    struct ErrorCase {
        const char* source;
        std::vector<Item> items;
        const char* expected;
    };
    // Comparisons do not chain, and a sum has to be put in parentheses before && accepts it, as
    // the check after the loop shows. A function name followed directly by a minus is refused too,
    // while asin(-2) with parentheses is accepted in the table of built-ins.
    const std::vector<ErrorCase> cases = {
        {"1 < 2 < 3", {num(1), op(K::Less), num(2), op(K::Less), num(3)}, "InvalidFunctionArgument"},
        {"1 + 1 && 1", {num(1), op(K::Add), num(1), op(K::And), num(1)}, "InvalidFunctionArgument"},
        {"1 : 2", {num(1), op(K::Conditional2), num(2)}, "InvalidSyntax"},
        {"(1 + 2", {op(K::LeftParenthesis), num(1), op(K::Add), num(2)}, "MissingRightParenthesis"},
        {"1 + 2)", {num(1), op(K::Add), num(2), op(K::RightParenthesis)}, "MissingLeftParenthesis"},
        {", 1", {op(K::Comma), num(1)}, "InvalidFunctionArgument"},
        {"sin -1", {op(K::Sin), op(K::UnaryMinus), num(1)}, "InvalidFunctionArgument"},
        {"1 +", {num(1), op(K::Add)}, "NotEnoughValues"},
        {"1 } 2", {num(1), op(K::BlockEnd), num(2)}, "InvalidSyntax"},
        {"1 2 3", {num(1), num(2), num(3)}, "MissingOperator"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.source);
        build(expression, c.items, c.source);
        try {
            expression.evaluate();
            ADD_FAILURE() << "no error";
        } catch (const ExprParser::ExpressionException& e) {
            // The whole message is compared: the prefix with its line break, the statement in
            // quotes, then the text for the error code.
            EXPECT_EQ(std::string("Error:\n'") + c.source + "': " + c.expected, e.what());
        }
    }
    // (1 + 1) && 1 is fine.
    EXPECT_TRUE(boolean(run({op(K::LeftParenthesis), num(1), op(K::Add), num(1), op(K::RightParenthesis), op(K::And),
                             num(1)})));
}

// The offsets 3 and 14 cut the failing statement out of the text. Characters 3 up to but not
// including 14 are "1 < 2 < 3; ", so the semicolon and the space after it belong to the message.
TEST_F(EvaluatorTest, TheStatementShownIsTheFailingOneWithItsSemicolon)
{
    // "1; 1 < 2 < 3; 2": each ";" carries the offset where the next
    // statement starts.
    const std::string source = "1; 1 < 2 < 3; 2";
    EXPECT_EQ("Error:\n'1 < 2 < 3; ': InvalidFunctionArgument",
              error({num(1), op(K::EndOfSegment, 3), num(1), op(K::Less), num(2), op(K::Less), num(3),
                     op(K::EndOfSegment, 14), num(2)},
                    source));
}

TEST_F(EvaluatorTest, ValueLayerErrorsAreWrappedWithTheStatement)
{
    // A Real cannot be read as a vector.
    const std::string message = error({op(K::VectorConstructor), op(K::LeftParenthesis), num(1), op(K::Comma),
                                       num(2), op(K::Comma), num(3), op(K::RightParenthesis), op(K::Power), num(2)},
                                      "Vector(1,2,3) ^ 2");
    // A position of 0 means that the message begins with the usual prefix and statement. The size
    // check after it only asks for some further text, so the wording from the value layer can
    // change without breaking this test.
    EXPECT_EQ(0u, message.find("Error:\n'Vector(1,2,3) ^ 2': ")) << message;
    EXPECT_GT(message.size(), std::string("Error:\n'Vector(1,2,3) ^ 2': ").size());
}

TEST_F(EvaluatorTest, EmptyAndLoneTokenExpressions)
{
    // No tokens have been loaded yet, so only the blank text is there to report. This and the two
    // lone-token errors below put a space after "Error:", where the errors of other statements
    // have a line break.
    expression.text = "  ";
    try {
        expression.evaluate();
        ADD_FAILURE() << "no error";
    } catch (const ExprParser::ExpressionException& e) {
        EXPECT_EQ(std::string("Error: '  ': InvalidSyntax"), e.what());
    }
    // The list gives the type of each local by position, and local(0) refers to its first entry.
    // It stays set through the later builds in this test.
    expression.localPrototypes = {&QXData::ValuePtrData::getDefaultTypeVariable(0)};
    EXPECT_EQ("Error: 'Real x': InvalidSyntax", error({evaluatortest::local(0)}, "Real x"));
    EXPECT_EQ("Error: ';': InvalidSyntax", error({op(K::EndOfSegment, 1)}, ";"));
    // A lone name reads its variable live.
    ValuePtr x(2.5f);
    // The second evaluation uses the same tokens without a new build, so the changed 4 can only
    // come from reading x again through its proxy.
    build(expression, {name(x)}, "x");
    expression.evaluate();
    EXPECT_FLOAT_EQ(2.5f, real(expression.result));
    x = ValuePtr(4.0f);
    expression.evaluate();
    EXPECT_FLOAT_EQ(4.0f, real(expression.result));
}

// while (i < limit) i += 1; i
void buildCountingLoop(Expression& expression, int limit)
{
    // The loop is laid out by token index. WhileTest at index 5 leaves for index 10, the semicolon
    // after the loop, when the condition is false; Jump at index 9 goes back to the opening
    // parenthesis at 0. Inserting a token means adjusting these numbers. The last token reads i,
    // so the result is the number of completed rounds.
    expression.localPrototypes = {&QXData::ValuePtrData::getDefaultTypeVariable(1)};
    build(expression,
          {op(K::LeftParenthesis), evaluatortest::local(0), op(K::Less), num(static_cast<float>(limit)),
           op(K::RightParenthesis), op(K::WhileTest, 10), evaluatortest::local(0), op(K::AssignAdd), num(1),
           op(K::Jump, 0), op(K::EndOfSegment, 30), evaluatortest::local(0)},
          "while (i < limit) i += 1; i");
}

TEST_F(EvaluatorTest, JumpLimitStopsRunawayLoops)
{
    // 9999 jumps back plus the false condition: 10000 taken jumps.
    buildCountingLoop(expression, 9999);
    expression.evaluate();
    EXPECT_EQ(9999, integer(expression.result));
    // One more iteration is the 10001st jump.
    buildCountingLoop(expression, 10000);
    try {
        expression.evaluate();
        ADD_FAILURE() << "no error";
    } catch (const ExprParser::ExpressionException& e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("Maximum number of iterations exceeded"));
    }
    // Locals start afresh on every run.
    buildCountingLoop(expression, 3);
    expression.evaluate();
    expression.evaluate();
    EXPECT_EQ(3, integer(expression.result));
}

// The condition is the constant 1, so only the limit on jumps can end this loop. The message names
// the loop's own statement.
TEST_F(EvaluatorTest, EndlessWhileStops)
{
    // while (1) x = x;
    expression.localPrototypes = {&QXData::ValuePtrData::getDefaultTypeVariable(0)};
    EXPECT_EQ("Error:\n'while (1) x = x;': Maximum number of iterations exceeded",
              error({op(K::LeftParenthesis), num(1), op(K::RightParenthesis), op(K::WhileTest, 8),
                     evaluatortest::local(0), op(K::Assign), evaluatortest::local(0), op(K::Jump, 0),
                     op(K::EndOfSegment, 16)},
                    "while (1) x = x;"));
}

TEST_F(EvaluatorTest, IfElseTakesOneBranch)
{
    // if (c) 1; else 2;
    for (bool c : {true, false}) {
        // The false branch starts at token 6, where IfTest goes when the condition fails. After
        // the true branch the Jump at index 5 goes to 7, the closing semicolon, and so skips the
        // 2.
        const ValuePtr result = run({op(K::LeftParenthesis), value(boolValue(c)), op(K::RightParenthesis),
                                     op(K::IfTest, 6), num(1), op(K::Jump, 7), num(2), op(K::EndOfSegment, 20)},
                                    "if (c) 1; else 2;");
        EXPECT_EQ(c ? 1 : 2, integer(result));
    }
    // The condition must stand in parentheses, even when it is a single value.
    EXPECT_EQ("Error:\n'if 1 2': Incorrect if statement",
              error({num(1), op(K::IfTest, 2), num(2)}, "if 1 2"));
}

// A closing brace ends the statement before it even without a semicolon. The 2 is finished there,
// so 3 + 4 starts afresh and gives 7; were the 2 still pending, two values would meet without an
// operator.
TEST_F(EvaluatorTest, BlocksFinishTheirStatements)
{
    // { 1; 2 } 3 + 4
    EXPECT_EQ(7, integer(run({op(K::BlockStart, 0), num(1), op(K::EndOfSegment, 4), num(2), op(K::BlockEnd, 0),
                              num(3), op(K::Add), num(4)},
                             "{ 1; 2 } 3 + 4")));
    // With nothing after the brace, the block's last statement supplies the result.
    EXPECT_EQ(2, integer(run({op(K::BlockStart, 0), num(1), op(K::EndOfSegment, 4), num(2), op(K::BlockEnd, 0)},
                             "{ 1; 2 }")));
}

TEST_F(EvaluatorTest, AnErrorLeavesTheLastFinishedStatementsResult)
{
    // The first statement completes with 5 before the second fails for want of an operand. The
    // failure must not clear or overwrite that result.
    build(expression, {num(5), op(K::EndOfSegment, 3), num(1), op(K::Add)}, "5; 1 +");
    EXPECT_THROW(expression.evaluate(), ExprParser::ExpressionException);
    EXPECT_EQ(5, integer(expression.result));
}

// The owner is read before and after a run, so evaluate() has to put back what it set for the
// duration of the run.
TEST_F(EvaluatorTest, NoOwnerRunsOutsideEvaluation)
{
    EXPECT_EQ(nullptr, ExprParser::getEvaluationOwner());
    run({num(1), op(K::Add), num(1)});
    EXPECT_EQ(nullptr, ExprParser::getEvaluationOwner());
}

} // namespace
