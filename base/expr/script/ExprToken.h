#pragma once

#include "base/expr/values/ValuePtr.h"

#include <vector>

namespace ExprParser {

class ExprToken;

using OperatorStack = std::vector<const ExprToken*>;
using ValueStack = std::vector<ValuePtr>;

// A token object: one shared, immutable instance per token kind (see
// getOperatorToken). Operators pop their operands from the value stack,
// compute through the values' types and leave the result in place of the
// first operand. What a kind does not support raises InvalidSyntax.
class ExprToken {
public:
    ExprToken(const ExprToken&) = delete;
    ExprToken& operator=(const ExprToken&) = delete;
    virtual ~ExprToken();

    virtual int getPrecedence() const;
    virtual bool isIdentifier() const;
    // Pops what the operator needs and the operator itself, evaluates and
    // leaves the result on the value stack.
    virtual void takeOperands(OperatorStack& operators, ValueStack& values) const;
    // The computation; the result goes into a.
    virtual void evaluate(ValuePtr& a) const;
    virtual void evaluate(ValuePtr& a, ValuePtr& b) const;
    virtual void evaluate(ValuePtr& a, ValuePtr& b, ValuePtr& c) const;

    int getKind() const { return m_kind; }

protected:
    explicit ExprToken(int kind);

private:
    int m_kind;
};

// The shared token object of a kind; null for kinds without one (locals,
// blocks and jumps, which the run loop handles itself).
const ExprToken* getOperatorToken(int kind);

} // namespace ExprParser
