#pragma once

#include "base/expr/script/Expression.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace ExprParser {

class ExprToken;

// One step of a postfix program: push an operand, apply an operator to the
// values on top of the stack, or end a statement. pc is the token at which
// the operator-precedence run does the same thing, so that errors name the
// same statement.
struct PostfixStep {
    enum Kind : int { Push, Apply1, Apply2, Apply3, Finish };

    Kind kind = Push;
    int pc = 0;
    // Push: the operand index.
    int operand = 0;
    // Apply: the operator.
    const ExprToken* token = nullptr;
};

// A token list with its operator precedence resolved once: the order in
// which the evaluator's action table would reduce the operators, replayed
// without the table. Only lists whose run cannot depend on the values
// compile: operands, arithmetic, comparisons, logic, the built-in functions
// of fixed arity, parentheses and commas, over statements that each leave at
// most one value. Anything else (assignments, locals, conditionals, blocks,
// jumps, calls through values, script functions, eval, resolve, print,
// random) and every list the table would reject is left to the evaluator.
class PostfixProgram {
public:
    // Compiles the list; isCompiled() tells whether it could.
    void compile(const std::vector<TokenEntry>& tokens);
    // Whether this program was compiled from exactly these tokens.
    // Checked before every run: compared as bytes, which two ints are.
    bool isCompiledFrom(const std::vector<TokenEntry>& tokens) const
    {
        return m_compiled && m_source.size() == tokens.size() &&
               std::memcmp(m_source.data(), tokens.data(), tokens.size() * sizeof(TokenEntry)) == 0;
    }
    bool isCompiled() const { return m_compiled && m_usable; }

    const std::vector<PostfixStep>& getSteps() const { return m_steps; }
    // The most values on the stack at once.
    std::size_t getMaxDepth() const { return m_maxDepth; }

private:
    std::vector<TokenEntry> m_source;
    std::vector<PostfixStep> m_steps;
    std::size_t m_maxDepth = 0;
    bool m_compiled = false;
    bool m_usable = false;
};

} // namespace ExprParser
