/*
 * Turns script texts into Expression records and checks the tokens, operands, locals and errors
 * that come out. Names are looked up through a SymbolResolver that is not passed to the parser, so
 * one must be alive whenever a text mentions a variable of the owner. The owner handed to
 * setExpression also supplies the 'at ScriptOwner [bob]' part of messages. Token lists are
 * compared in the short spelling that spell gives, and the last test reads declarations into user
 * variables.
 */
#include "base/core/errors/DuplicateNameException.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionParser.h"
#include "base/expr/script/ParseException.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/script/tests/ParserTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace ExprParser;
using parsertest::spell;
using valuetest::kind;

namespace {

class ExpressionParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        valuetest::registerStandardTypesOnce();
        valuetest::registerBuiltinBindingsOnce();
        // Names that the tables use as variables must exist here, since an unknown one would throw
        // before the layout or error under test is reached.
        for (const char* name : {"a", "b", "c", "d", "e", "i", "x", "speed"})
            owner.variables[name] = ValuePtr(1.0f);
    }

    // The message of what parsing the text threw; empty when it parsed.
    std::string parseError(const std::string& text, bool allowAssign = true, SymbolSource* errorOwner = nullptr)
    {
        SymbolResolver resolver(&owner);
        Expression e;
        try {
            e.setExpression(text, errorOwner, allowAssign, false, nullptr, true);
        } catch (const QXException& error) {
            return error.what();
        }
        return "";
    }

    int parseErrorCode(const std::string& text, bool allowAssign = true)
    {
        SymbolResolver resolver(&owner);
        Expression e;
        try {
            e.setExpression(text, nullptr, allowAssign, false, nullptr, true);
        } catch (const ParseException& error) {
            return error.getCode();
        }
        return ErrorCode::kOk;
    }

    parsertest::ScriptOwner owner{"bob"};
};

TEST_F(ExpressionParserTest, TokenLayouts)
{
    const struct {
        const char* text;
        // Jump targets are token indices from 0. In '( I0 ) if>6 I1 jmp>7 I2 ;17' a false
        // condition goes to token 6, the else part I2, and the jmp at token 5 steps over it to
        // token 7. A '{' carries its text offset; a '}' carries the index of the token ahead of
        // its '{', or 0 when the block opens the text.
        const char* tokens;
    } cases[] = {
        {"3", "V0"},
        {"a + b * c", "I0 + I1 * I2"},
        {"-x", "neg I0"},
        {"a - -b", "I0 - neg I1"},
        {"+5", "V0"},
        {"a + +b", "I0 + I1"},
        {"(a) - 1", "( I0 ) - V1"},
        {"Real x = 2; x + 1", "L0 = V0 ;12 L0 + V1"},
        {"Vector(1,2,3)", "vec ( V0 , V1 , V2 )"},
        {"Vector v", "L0"},
        {"Vector v; v.x", "L0 ;10 M0"},
        {"Int n; n += 2", "L0 ;7 L0 += V0"},
        {"if (a) b; else c;", "( I0 ) if>6 I1 jmp>7 I2 ;17"},
        {"if (a) {b;} else {c;}", "( I0 ) if>8 {7 I1 }3 jmp>11 {17 I2 }7"},
        {"if (a) b; else if (c) d; else e;",
         "( I0 ) if>6 I1 jmp>13 ( I2 ) if>12 I3 jmp>13 I4 ;32"},
        {"while (i < 3) i += 1;", "( I0 < V1 ) while>10 I2 += V3 jmp>0 ;21"},
        {"while (i < 3) { i += 1; }", "( I0 < V1 ) while>12 {14 I2 += V3 }5 jmp>0"},
        {"if (a) -b", "( I0 ) if>6 neg I1"},
        // A block after a statement does not join an open if body.
        {"if (c) a; {b}", "( I0 ) if>5 I1 {10 I2 }4"},
        {"a; ;  b", "I0 ;6 I1"},
        {"x = a < b && c >= d", "I0 = I1 < I2 && I3 >= I4"},
        {"x <~ a", "I0 <~ I1"},
        {"a ? b : c", "I0 ? I1 : I2"},
        {"a != b || !c", "I0 != I1 || ! I2"},
        {"a % b ^ c / d", "I0 % I1 ^ I2 / I3"},
        {"x *= 2; x /= 2; x -= 1", "I0 *= V1 ;8 I2 /= V3 ;16 I4 -= V5"},
        {"max(a, b) + sin a", "max ( I0 , I1 ) + sin I2"},
        {"abs acos asin atan constrainPi cos cosh eval exp ln log min print rand resolve sinh sqrt tan tanh a",
         "abs acos asin atan constrainPi cos cosh eval exp ln log min print rand resolve sinh sqrt tan tanh I0"},
        {"\"hi\" + true", "V0 + V1"},
        {"a # comment\n+ b", "I0 + I1"},
        {"# note", "V0"},
        {"   ", ""},
        {"{ a; }", "{0 I0 }0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SymbolResolver resolver(&owner);
        Expression e;
        e.setExpression(c.text, nullptr, true, true, nullptr, true);
        EXPECT_EQ(c.tokens, spell(e.tokens));
    }
}

TEST_F(ExpressionParserTest, LiteralsBecomeTypedOperands)
{
    // A whole number becomes an Int, kind 1, even when written 3.0. 3000000000 exceeds 2147483647,
    // the largest 32-bit int, and becomes a Real, kind 0. A second decimal point ends the reading,
    // so 1.5.2 counts as 1.5.
    const struct {
        const char* text;
        int kind;
        float value;
    } cases[] = {
        {"3", 1, 3}, {"3.0", 1, 3}, {"2.5", 0, 2.5f}, {"1.5.2", 0, 1.5f}, {"007", 1, 7},
        {"3000000000", 0, 3e9f}, {"true", 2, 1}, {"FALSE", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Expression e(c.text, nullptr, true, nullptr);
        ASSERT_EQ(1u, e.operands.size());
        EXPECT_EQ(c.kind, kind(e.operands[0]));
        EXPECT_EQ(c.value, valuetest::real(e.operands[0]));
    }
    Expression s("\"a b\"", nullptr, true, nullptr);
    EXPECT_EQ("a b", valuetest::text(s.operands[0]));
}

TEST_F(ExpressionParserTest, EmptyAndCommentTexts)
{
    Expression e;
    // With the fourth argument true an empty text stands for the integer 0; with false, as
    // parseError passes it, the same text is an error.
    e.setExpression("", nullptr, true, true, nullptr, true);
    EXPECT_EQ("V0", spell(e.tokens));
    EXPECT_EQ(1, kind(e.operands[0]));
    EXPECT_EQ(0, valuetest::integer(e.operands[0]));

    EXPECT_EQ("Error: The expression is empty", parseError(""));
    EXPECT_EQ("Error at ScriptOwner [bob]: The expression is empty", parseError("", true, &owner));
}

TEST_F(ExpressionParserTest, ErrorCodesOnMinimalInputs)
{
    // Too long for one number token: the digits left over read as a second operand with no
    // operator ahead of it.
    std::string digits41(41, '1');
    const struct {
        std::string text;
        int code;
        // False just for 'x = 4', which is refused because the text is read-only; '3 = 4' fails
        // even with assignment allowed, because of its left side.
        bool allowAssign;
    } cases[] = {
        {"a & b", ErrorCode::kUnknownToken, true},
        {"a | b", ErrorCode::kUnknownToken, true},
        {"a @ b", ErrorCode::kUnknownToken, true},
        {"a)", ErrorCode::kMissingLeftParenthesis, true},
        {"a; }", ErrorCode::kMissingLeftParenthesis, true},
        {"(a", ErrorCode::kInvalidSyntax, true},
        {"{ a", ErrorCode::kInvalidSyntax, true},
        {"if a", ErrorCode::kInvalidSyntax, true},
        {"a b", ErrorCode::kMissingOperator, true},
        {"a Real y", ErrorCode::kMissingOperator, true},
        {digits41, ErrorCode::kMissingOperator, true},
        {"x = 4", ErrorCode::kAssignmentInReadOnly, false},
        {"3 = 4", ErrorCode::kInvalidAssignment, true},
        {"3 += 4", ErrorCode::kInvalidAssignment, true},
        {"else x;", ErrorCode::kMissingIf, true},
        {"a; {b} else c", ErrorCode::kMissingIf, true},
        {"Real 5", ErrorCode::kInvalidTypeDeclaration, true},
        {"Real", ErrorCode::kInvalidTypeDeclaration, true},
        {"Function f(Real a, b = 2) { a + b }", ErrorCode::kFunctionDeclarationNotAllowed, true},
        {"\"abc", ErrorCode::kMissingClosingQuotes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.code, parseErrorCode(c.text, c.allowAssign));
    }
}

TEST_F(ExpressionParserTest, MessagesQuoteTheStatementWithACaret)
{
    EXPECT_EQ("Error:\n'a b'\n    ^: MissingOperator", parseError("a b"));
    EXPECT_EQ("Error at ScriptOwner [bob]:\n'a & b'\n   ^   : Unknown Token", parseError("a & b", true, &owner));
    // Only the failing statement is quoted and the caret counts within it: '=' is at offset 2 of
    // 'c = 3', plus one for the opening quote, so three spaces precede the caret. Spaces after it
    // pad the line to the quoted width.
    EXPECT_EQ("Error:\n'c = 3'\n   ^   : Assignment in read-only expression", parseError("a; c = 3; b", false));
    EXPECT_EQ("Error:\n'(a'\n   ^: InvalidSyntax", parseError("(a"));
    EXPECT_EQ("Error:\n'foo.bar'\n        ^: The symbol 'foo.bar' could not be resolved", parseError("foo.bar"));
    EXPECT_EQ("Error:\n'v.nothing'\n          ^: The symbol 'x.nothing' could not be resolved",
              parseError("Vector v; v.nothing"));
    // A local's name cannot be declared again, even under another type. This message comes without
    // the quoted statement and caret.
    EXPECT_EQ("int with the name 'v' already exists.", parseError("Real v; Int v"));
    // "1e5" is the number 1 followed by the name e5.
    EXPECT_EQ("Error:\n'1e5'\n    ^: The symbol 'e5' could not be resolved", parseError("1e5"));
}

TEST_F(ExpressionParserTest, NamesResolveOnceToReadOnlyReferences)
{
    SymbolResolver resolver(&owner);
    Expression e("speed", &owner, true, nullptr);
    ASSERT_EQ("I0", spell(e.tokens));
    // The operand reads the variable live and cannot write it.
    owner.variables["speed"] = ValuePtr(4.0f);
    EXPECT_EQ(4.0f, valuetest::real(e.operands[0]));
    EXPECT_FALSE(e.operands[0].getType()->isWritable());
}

TEST_F(ExpressionParserTest, ExtraSourceIsTriedFirst)
{
    parsertest::ScriptOwner extra("extra");
    // 'only' is known to this source alone and 'a' to the owner, so the text needs both to parse.
    extra.variables["only"] = ValuePtr(9.0f);
    SymbolResolver resolver(&owner);
    Expression e("only + a", &owner, true, &extra);
    EXPECT_EQ("I0 + I1", spell(e.tokens));
    EXPECT_EQ(9.0f, valuetest::real(e.operands[0]));
    EXPECT_NE("", parseError("only"));
}

TEST_F(ExpressionParserTest, LocalMembersKeepTheLocalIndexUnderTheMemberType)
{
    SymbolResolver resolver(&owner);
    Expression e("Real r; Vector v; v.y", &owner, true, nullptr);
    ASSERT_EQ("L0 ;8 L1 ;18 M0", spell(e.tokens));
    ASSERT_EQ(2u, e.localPrototypes.size());
    EXPECT_EQ(&QXData::ValuePtrData::getDefaultTypeVariable(0), e.localPrototypes[0]);
    EXPECT_EQ(&QXData::ValuePtrData::getDefaultTypeVariable(4), e.localPrototypes[1]);
    // A member operand holds no value: its payload is the index of its local, 1 for v after r,
    // while its type is the member's. Code that reads operands by type alone would take that index
    // for data.
    EXPECT_EQ(1, e.operands[0].payloadAsInt());
    EXPECT_NE(nullptr, e.operands[0].getType());

    // Copies carry the operand word for word and release nothing.
    Expression copy = e;
    EXPECT_EQ(e.operands[0].getType(), copy.operands[0].getType());
    EXPECT_EQ(1, copy.operands[0].payloadAsInt());
    Expression moved = std::move(copy);
    EXPECT_EQ(1, moved.operands[0].payloadAsInt());
    // The target still holds a member operand, so the assignment replaces one and the parse after
    // it discards one; neither may treat the index as an owned block.
    moved = e;
    moved.setExpression("2", nullptr, true, false, nullptr, true);
    EXPECT_EQ("V0", spell(moved.tokens));
}

TEST_F(ExpressionParserTest, AnOpeningParenthesisAfterALocalMemberIsJudgedByTheMemberAlone)
{
    SymbolResolver resolver(&owner);
    // A local member's operand holds the local's index where its type keeps
    // a value: the check for a call used to copy it, reading a vector from
    // address 1 for the second local.
    const struct {
        // A plain member may be followed by '(' with no operator between them, giving 'M0 ( V1 )'.
        // Putting 'Real r' ahead moves v from index 0 to 1, so the operand's payload is no longer
        // zero.
        const char* text;
        const char* tokens;
    } cases[] = {
        {"Vector v; v.(1)", "L0 ;10 M0 ( V1 )"},
        {"Real r; Vector v; v.(1)", "L0 ;8 L1 ;18 M0 ( V1 )"},
        {"Real r; Vector v; v.y(1)", "L0 ;8 L1 ;18 M0 ( V1 )"},
        // Members that take arguments are still called.
        {"Vector v; v.radRotateX(1)", "L0 ;10 M0 f1 ( V1 )"},
        {"Real r; Vector v; v.radRotateX(1)", "L0 ;8 L1 ;18 M0 f1 ( V1 )"},
        {"Real r; Vector v; v.cartesianAtoB_TS(v, v)", "L0 ;8 L1 ;18 M0 m2 ( L1 , L1 )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Expression e(c.text, &owner, true, nullptr);
        EXPECT_EQ(c.tokens, spell(e.tokens));
    }
}

TEST_F(ExpressionParserTest, ParsingAgainReplacesTheLists)
{
    SymbolResolver resolver(&owner);
    Expression e("Real q; q = a", &owner, true, nullptr);
    // Fails at b after a was read: a throwing parse leaves neither the old tokens nor a complete
    // new list.
    EXPECT_THROW(e.setExpression("a b", &owner, true, false, nullptr, true), ParseException);
    EXPECT_EQ("I0", spell(e.tokens)); // what was read before the error
    e.setExpression("b", &owner, true, false, nullptr, true);
    EXPECT_EQ("I0", spell(e.tokens));
    EXPECT_TRUE(e.localPrototypes.empty());
    // A local of one parse is unknown to the next.
    EXPECT_THROW(e.setExpression("q", &owner, true, false, nullptr, true), UnknownSymbolException);
}

TEST_F(ExpressionParserTest, DeclarationModeSkipsNamesAndRegistersUserVariables)
{
    UserVariableMap byName;
    // Already registered under the name, with another type and value. The parse reuses this object
    // and overwrites both, so holders of the shared pointer see Real and 2.5.
    auto old = std::make_shared<QXData::ValuePtrData>("speed", "Int", "1");
    byName["speed"] = old;
    // Initial values are kept as text: the space before ';' is dropped, and a ';' inside quotes
    // does not end the value. A '#' comment goes to the variable declared on its line, leading
    // space included. The last line declares nothing, so its unknown name is passed over without
    // an error.
    const parsertest::Declarations parsed("Real speed = 2.5 ; # metres per second\n"
                                          "String s = \"a;b\";\n"
                                          "Vector v; # unset\n"
                                          "unknown.thing = 3",
                                          true, &byName);
    EXPECT_TRUE(parsed.parsed);
    const UserVariableList& variables = parsed.variables;
    ASSERT_EQ(3u, variables.size());
    EXPECT_EQ(old, variables[0]);
    EXPECT_EQ("Real", variables[0]->getType());
    EXPECT_EQ("2.5", variables[0]->getInitialValue());
    EXPECT_EQ(" metres per second", variables[0]->getComment());
    EXPECT_EQ("s", variables[1]->getName());
    EXPECT_EQ("\"a;b\"", variables[1]->getInitialValue());
    EXPECT_EQ("", variables[1]->getComment());
    EXPECT_EQ("Vector", variables[2]->getType());
    EXPECT_EQ("", variables[2]->getInitialValue());
    EXPECT_EQ(" unset", variables[2]->getComment());
    EXPECT_EQ(3u, parsed.prototypes.size());
    ASSERT_NE(nullptr, parsed.names.find("v"));
    // The map gives the position in declaration order, counted from 0.
    EXPECT_EQ(2, *parsed.names.find("v"));
}

} // namespace
