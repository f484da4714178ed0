#pragma once

#include "base/expr/script/ExprToken.h"
#include "base/expr/values/PayloadHold.h"
#include "base/expr/values/ValuePtr.h"

#include <optional>
#include <string>
#include <vector>

class SymbolSource;

namespace ExprParser {

class Expression;
class PostfixProgram;
class RealLane;

// One run of a compiled expression: an operator-precedence machine over its
// token list, with locals, blocks, jumps and a limit on taken jumps. The
// stacks are the caller's so that they can be reused between runs.
class Evaluator {
public:
    // Taken jumps allowed per run; one more stops the run.
    static constexpr int kMaxJumps = 10000;

    Evaluator(Expression& expression, OperatorStack& operators, ValueStack& values, std::vector<ValuePtr>& locals);

    // Runs the token list and leaves the value of the last statement that
    // produced one in the expression's result. Errors leave as
    // ExpressionException.
    void run();
    // The same run through the expression's compiled program, which must
    // have been compiled from its token list; same results and errors.
    void run(const PostfixProgram& program);

    // One decision of the action table for the incoming operator.
    void step();
    // Reduces every pending operator and stores the statement's value.
    void finish();
    // "\n'" + the statement around the current token + "': ".
    std::string getStatementText() const;

private:
    void execute();
    void execute(const PostfixProgram& program);
    // Runs the program's real lane when this run's locals and operands fit
    // it; false, with nothing done, when they do not.
    bool executeRealLane(const RealLane& lane);
    // Runs body, turning its errors into ExpressionException.
    template <typename Body>
    void guarded(Body&& body);
    void countJump();
    // Fresh values of the expression's locals, one per prototype.
    void createLocals();
    // A handle on the member of a local that a LocalMember operand names.
    ValuePtr localMember(int operandIndex) const;

    Expression& m_expression;
    OperatorStack& m_operators;
    ValueStack& m_values;
    std::vector<ValuePtr>& m_locals;
    int m_pc = 0;
    int m_topClass = 15;
    int m_incomingClass = 15;
    int m_incomingKind = 15;
    const ExprToken* m_topToken = nullptr;
    int m_jumps = 0;
    int m_blockDepth = 0;
    // The blocks members of locals act on, made on the first such member.
    mutable std::optional<PayloadHold> m_hold;
};

// The owner of the innermost running evaluation, or null when none runs.
SymbolSource* getEvaluationOwner();

// What "<~" may store in slot (null for storage no run owns): source, except
// that a reference to a local of a run that ends before the slot's storage
// does gives way to what that local holds, followed as far as need be, and
// a member of such a local becomes one over a copy of the local's value.
// The local is gone once its run ends, and the next run reuses its storage.
ValuePtr handleToKeep(const ValuePtr& source, const ValuePtr* slot);

} // namespace ExprParser
