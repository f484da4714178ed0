/*
 * Keeps one token object per operator kind in a table indexed by kind, built in full on the first
 * lookup, and supplies the defaults those objects inherit. A lookup hands out a pointer into the
 * table, so callers share the objects and must not delete them. The default operations throw an
 * invalid-syntax error, so a kind computes only through the functions it overrides.
 */
#include "base/expr/script/ExprToken.h"

#include "base/expr/script/Operators.h"
#include "base/expr/script/ParseException.h"
#include "base/expr/script/RunExpressionException.h"
#include "base/expr/script/TokenKind.h"

#include <array>
#include <memory>

namespace ExprParser {

namespace {

using TokenTable = std::array<std::unique_ptr<const ExprToken>, TokenKind::Count>;

TokenTable makeTokenTable()
{
    using namespace Operators;
    TokenTable table;
    // The slot comes from the token's own kind, so the order of the calls below does not matter.
    // The table takes ownership: a second token of the same kind would delete and replace the
    // first, and a kind never put here keeps a null slot.
    auto put = [&table](const ExprToken* token) { table[static_cast<std::size_t>(token->getKind())].reset(token); };
    put(new ValueToken);
    put(new IdentifierToken);
    put(new EndOfSegment);
    put(new Assign);
    put(new AssignAdd);
    put(new AssignSubtract);
    put(new AssignMultiply);
    put(new AssignDivide);
    put(new CopyValuePtr);
    put(new Conditional);
    put(new Conditional2);
    put(new Equals);
    put(new NotEquals);
    put(new Less);
    put(new LessEqual);
    put(new Greater);
    put(new GreaterEqual);
    put(new Or);
    put(new And);
    put(new Add);
    put(new Subtract);
    put(new Multiply);
    put(new Divide);
    put(new Modulus);
    put(new Power);
    put(new Not);
    put(new UnaryMinus);
    put(new Abs);
    put(new Acos);
    put(new Asin);
    put(new Atan);
    put(new ConstrainPi);
    put(new Cos);
    put(new Cosh);
    put(new Evaluate);
    put(new Exp);
    put(new Ln);
    put(new Log);
    put(new Max);
    put(new Min);
    put(new Print);
    put(new Random);
    put(new ResolveSymbol);
    put(new Sin);
    put(new Sinh);
    put(new Sqrt);
    put(new Tan);
    put(new Tanh);
    put(new VectorConstructor);
    put(new Function1);
    put(new Function2);
    put(new FunctionN);
    put(new FunctionNPtr);
    put(new Method2);
    put(new Comma);
    put(new LeftParenthesis);
    put(new RightParenthesis);
    return table;
}

} // namespace

ExprToken::ExprToken(int kind) : m_kind(kind) {}

ExprToken::~ExprToken() = default;

int ExprToken::getPrecedence() const
{
    return getPrecedenceClass(m_kind);
}

bool ExprToken::isIdentifier() const
{
    return false;
}

// Throws before touching either stack, so the operator and its operands are still there when the
// error leaves.
void ExprToken::takeOperands(OperatorStack&, ValueStack&) const
{
    throw RunExpressionException{ErrorCode::kInvalidSyntax};
}

void ExprToken::evaluate(ValuePtr&) const
{
    throw RunExpressionException{ErrorCode::kInvalidSyntax};
}

void ExprToken::evaluate(ValuePtr&, ValuePtr&) const
{
    throw RunExpressionException{ErrorCode::kInvalidSyntax};
}

void ExprToken::evaluate(ValuePtr&, ValuePtr&, ValuePtr&) const
{
    throw RunExpressionException{ErrorCode::kInvalidSyntax};
}

const ExprToken* getOperatorToken(int kind)
{
    // Built once on first use and kept for the life of the process; the
    // first parse happens before any other thread evaluates.
    static const TokenTable kTable = makeTokenTable();
    // Checked before the cast, which would turn -1 into a huge index.
    if (kind < 0 || kind >= TokenKind::Count)
        return nullptr;
    return kTable[static_cast<std::size_t>(kind)].get();
}

} // namespace ExprParser
