/*
 * Checks the table that leads from a token kind to its precedence class and its operator object.
 * One test walks a list of expected classes and compares it with both the free function and the
 * object, the others look at kinds without an object, at the objects' C++ types and at reducing
 * tokens that take no operands. Adding a kind or moving it to another class means updating the
 * list here as well.
 */
#include "base/expr/script/ExprToken.h"
#include "base/expr/script/Operators.h"
#include "base/expr/script/RunExpressionException.h"
#include "base/expr/script/TokenKind.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

using namespace ExprParser;

// One expected pairing. The classes are written as plain numbers, so a changed constant in the
// code under test shows up as a failure and does not quietly change the expectation too.
struct KindClass {
    int kind;
    int precedence;
};

// Every kind against the class its parser and evaluator rely on.
const KindClass kKindClasses[] = {
    {TokenKind::ValueToken, 17},     {TokenKind::IdentifierToken, 17}, {TokenKind::LocalVariable, 17},
    {TokenKind::LocalMember, 17},    {TokenKind::EndOfSegment, 15},    {TokenKind::BlockStart, 15},
    {TokenKind::BlockEnd, 15},       {TokenKind::Assign, 0},           {TokenKind::AssignAdd, 0},
    {TokenKind::AssignSubtract, 0},  {TokenKind::AssignMultiply, 0},   {TokenKind::AssignDivide, 0},
    {TokenKind::CopyValuePtr, 0},    {TokenKind::Conditional, 1},      {TokenKind::Conditional2, 2},
    {TokenKind::Equals, 3},          {TokenKind::NotEquals, 3},        {TokenKind::Less, 3},
    {TokenKind::LessEqual, 3},       {TokenKind::Greater, 3},          {TokenKind::GreaterEqual, 3},
    {TokenKind::Or, 4},              {TokenKind::And, 5},              {TokenKind::Add, 6},
    {TokenKind::Subtract, 6},        {TokenKind::Multiply, 7},         {TokenKind::Divide, 7},
    {TokenKind::Modulus, 7},         {TokenKind::Power, 8},            {TokenKind::Not, 9},
    {TokenKind::UnaryMinus, 9},      {TokenKind::Abs, 10},             {TokenKind::Acos, 10},
    {TokenKind::Asin, 10},           {TokenKind::Atan, 10},            {TokenKind::ConstrainPi, 10},
    {TokenKind::Cos, 10},            {TokenKind::Cosh, 10},            {TokenKind::Evaluate, 10},
    {TokenKind::Exp, 10},            {TokenKind::Ln, 10},              {TokenKind::Log, 10},
    {TokenKind::Max, 10},            {TokenKind::Min, 10},             {TokenKind::Print, 10},
    {TokenKind::Random, 10},         {TokenKind::ResolveSymbol, 10},   {TokenKind::Sin, 10},
    {TokenKind::Sinh, 10},           {TokenKind::Sqrt, 10},            {TokenKind::Tan, 10},
    {TokenKind::Tanh, 10},           {TokenKind::VectorConstructor, 10}, {TokenKind::Function1, 10},
    {TokenKind::Function2, 10},      {TokenKind::FunctionN, 10},       {TokenKind::FunctionNPtr, 10},
    {TokenKind::Method2, 10},        {TokenKind::Comma, 11},           {TokenKind::LeftParenthesis, 12},
    {TokenKind::RightParenthesis, 14},
};

// The class is available in two places, from getPrecedenceClass() and from the token object, and
// both must agree with the list.
TEST(ExprTokenTest, EveryKindHasItsPrecedenceClass)
{
    for (const KindClass& entry : kKindClasses) {
        SCOPED_TRACE(entry.kind);
        EXPECT_EQ(entry.precedence, getPrecedenceClass(entry.kind));
        const ExprToken* token = getOperatorToken(entry.kind);
        // These four kinds have a precedence class but no operator object, so the lookup must give
        // null and there is nothing further to ask.
        const bool runLoopOnly = entry.kind == TokenKind::LocalVariable || entry.kind == TokenKind::LocalMember ||
                                 entry.kind == TokenKind::BlockStart || entry.kind == TokenKind::BlockEnd;
        if (runLoopOnly) {
            EXPECT_EQ(nullptr, token);
            continue;
        }
        // Stops the test here on null, since the next lines call through the pointer.
        ASSERT_NE(nullptr, token);
        EXPECT_EQ(entry.kind, token->getKind());
        EXPECT_EQ(entry.precedence, token->getPrecedence());
    }
}

// Jumps differ from the four exceptions above in having a class of their own, kJump, besides
// having no object.
TEST(ExprTokenTest, JumpsHaveNoTokenObjectAndNoOperatorClass)
{
    for (int kind : {static_cast<int>(TokenKind::IfTest), static_cast<int>(TokenKind::WhileTest),
                     static_cast<int>(TokenKind::Jump)}) {
        EXPECT_EQ(nullptr, getOperatorToken(kind));
        EXPECT_EQ(PrecedenceClass::kJump, getPrecedenceClass(kind));
    }
    // A negative kind and Count itself are not operators, and the lookup must answer null for them
    // as well.
    EXPECT_EQ(nullptr, getOperatorToken(-1));
    EXPECT_EQ(nullptr, getOperatorToken(TokenKind::Count));
}

TEST(ExprTokenTest, TokenObjectsAreSharedAndOfTheirClass)
{
    // Two lookups give the same address, so callers may compare tokens by pointer.
    EXPECT_EQ(getOperatorToken(TokenKind::Add), getOperatorToken(TokenKind::Add));
    const ExprToken* addToken = getOperatorToken(TokenKind::Add);
    const ExprToken* tanhToken = getOperatorToken(TokenKind::Tanh);
    // typeid on the dereferenced pointer reports the object's dynamic type, so it must be exactly
    // Add and not a class derived from it. The dynamic_cast checks below are looser and accept
    // derived classes.
    EXPECT_EQ(typeid(Operators::Add), typeid(*addToken));
    EXPECT_EQ(typeid(Operators::Tanh), typeid(*tanhToken));
    EXPECT_NE(nullptr, dynamic_cast<const Operators::Assign*>(getOperatorToken(TokenKind::AssignDivide)));
    EXPECT_NE(nullptr, dynamic_cast<const Operators::UnaryOperator*>(getOperatorToken(TokenKind::Sqrt)));
    EXPECT_NE(nullptr, dynamic_cast<const Operators::TernaryOperator*>(getOperatorToken(TokenKind::Function2)));
    EXPECT_TRUE(getOperatorToken(TokenKind::IdentifierToken)->isIdentifier());
    EXPECT_FALSE(getOperatorToken(TokenKind::ValueToken)->isIdentifier());
}

// Both stacks stay empty throughout, so the error has to come from the kind of token itself. A
// ValueToken, for example, is an operand and has nothing to reduce.
TEST(ExprTokenTest, TokensWithoutOperandsRaiseInvalidSyntaxWhenReduced)
{
    OperatorStack operators;
    ValueStack values;
    for (int kind : {static_cast<int>(TokenKind::ValueToken), static_cast<int>(TokenKind::EndOfSegment),
                     static_cast<int>(TokenKind::Conditional2)}) {
        try {
            getOperatorToken(kind)->takeOperands(operators, values);
            ADD_FAILURE() << "no error for kind " << kind;
        } catch (const RunExpressionException& error) {
            // The code is compared as a number; 5 is what this test expects for InvalidSyntax.
            EXPECT_EQ(5, error.code);
        }
    }
}

} // namespace
