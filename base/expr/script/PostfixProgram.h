#pragma once

#include "base/expr/script/Expression.h"
#include "base/expr/script/RealLane.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace ExprParser {

class ExprToken;

// One step of a postfix program. pc is the token at which the
// operator-precedence run does the same thing, so that errors name the same
// statement.
struct PostfixStep {
    enum Kind : int {
        // Push an operand / a reference to a local / the local's value /
        // a member of a local.
        Push,
        PushLocal,
        PushLocalValue,
        PushLocalMember,
        // Apply an operator to the values on top of the stack.
        Apply1,
        Apply2,
        Apply3,
        // End a statement: the value left, if any, becomes the result.
        Finish,
        // Pop the condition and go to target when it does not hold; a jump
        // taken counts against the limit.
        JumpIfFalse,
        Jump,
        // Go to target without counting: the layout's own jump between
        // pieces of code.
        Goto,
        // Push, then Apply2 with that value as the second operand.
        ApplyOperand,
        // PushLocalValue, Push, then Apply2 on the two.
        LocalWithOperand,
        // PushLocal, Push, then Apply2 on the two: a local assigned.
        ReferenceWithOperand,
    };

    // What a two-operand step does next with the value it leaves, where
    // that was the following step of the same statement: one dispatch
    // fewer per statement and per condition.
    enum Then : int {
        Nothing,
        ThenFinish,
        ThenJumpIfFalse,
    };

    Kind kind = Push;
    int pc = 0;
    // Push, ApplyOperand, LocalWithOperand, ReferenceWithOperand: the
    // operand index; PushLocal, PushLocalValue: the local index;
    // PushLocalMember: the member operand's index; jumps: the step to go to.
    int operand = 0;
    // Apply, ApplyOperand, LocalWithOperand, ReferenceWithOperand: the
    // operator and its token kind.
    const ExprToken* token = nullptr;
    int operatorKind = 0;
    // LocalWithOperand, ReferenceWithOperand: the local index.
    int local = 0;
    Then then = Nothing;
    // ThenJumpIfFalse: the step to go to.
    int target = 0;
};

// A token list with its operator precedence resolved once: the order in
// which the evaluator's action table would reduce the operators, replayed
// without the table, with the list's ifs, whiles and elses as jumps between
// steps. Only lists whose run cannot
// depend on the values compile: operands, locals and their members,
// arithmetic, comparisons, logic, "?:", assignments, the built-in functions
// of fixed arity, parentheses, commas, statements, blocks and jumps. "?:",
// "&&" and the or-operator evaluate both sides, as the machine does. Calls
// through values, script functions, eval, resolve, print, random, a value
// followed by "(", two values left by a statement, and every list the table
// would reject are left to the evaluator. A local that only an operator
// reading its operands takes is pushed as its value, not as a reference:
// such operators treat a reference as its value.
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
    // The same steps over plain floats, for runs whose values are all Reals.
    const RealLane& getRealLane() const { return m_realLane; }

private:
    std::vector<TokenEntry> m_source;
    std::vector<PostfixStep> m_steps;
    std::size_t m_maxDepth = 0;
    RealLane m_realLane;
    bool m_compiled = false;
    bool m_usable = false;
};

} // namespace ExprParser
