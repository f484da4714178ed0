#pragma once

#include "base/expr/script/Expression.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ExprParser {

struct PostfixStep;

// One instruction of a real lane: a three-address operation on one table of
// floats holding the locals, then the operands, then the stack's slots.
struct RealLaneStep {
    enum Op : std::uint8_t {
        Add,
        Subtract,
        Multiply,
        Divide,
        Modulus,
        Less,
        LessEqual,
        Greater,
        GreaterEqual,
        // A comparison whose result only decides a jump: go to target, the
        // jump counted, when it does not hold.
        LessOrJump,
        LessEqualOrJump,
        GreaterOrJump,
        GreaterEqualOrJump,
        // Stores y into the local x (after its operation) and leaves the
        // stored value in result.
        Assign,
        AssignAdd,
        AssignSubtract,
        AssignMultiply,
        AssignDivide,
        // The same, the stored value then becoming the expression's result:
        // a statement that ends with its assignment.
        AssignFinish,
        AssignAddFinish,
        AssignSubtractFinish,
        AssignMultiplyFinish,
        AssignDivideFinish,
        // result := x.
        Move,
        // result := x and the property that operand y binds, read as a Real
        // when the operation runs.
        AddProperty,
        SubtractProperty,
        MultiplyProperty,
        // A loop's way back joined with the comparison it goes back to: the
        // jump is counted, then the comparison goes on to target when it
        // holds and, counted again, to exit when it does not.
        LoopWhileLess,
        LoopWhileLessEqual,
        LoopWhileGreater,
        LoopWhileGreaterEqual,
        // AssignAddFinish, then the LoopWhile op `loop` on compareX and
        // compareY: a loop's last statement adding to a local, joined with
        // its way back.
        AddThenLoop,
        // Pops x as a condition: go to target, counted, when it is zero.
        JumpIfFalse,
        Jump,
        Goto,
        // The expression's result becomes the Real x.
        Finish,
        // The last step: the run ends.
        End,
    };

    Op op = Add;
    int result = 0;
    int x = 0;
    int y = 0;
    int target = 0;
    // The token at which errors of this step are reported.
    int pc = 0;
    // LoopWhile: where the comparison goes when it does not hold, and the
    // token its count is reported at.
    int exit = 0;
    int exitPc = 0;
    // AddThenLoop: the loop's comparison and the token of its way back.
    Op loop = Add;
    int compareX = 0;
    int compareY = 0;
    int loopPc = 0;
};

// A postfix program whose values are all Reals, as plain floats: its locals
// hold Reals, its operands are numbers or properties read as Reals, and
// every operator it applies keeps them so. Whether a program fits is known
// from its steps alone (and its table is at most kTableLimit floats);
// whether a run fits is checked against the locals and operands that run
// starts with, by the evaluator. The lane does what the
// compiled run does with those values, step for step: the same arithmetic,
// the same jumps counted, the same result. Comparisons feed only jumps, and
// a property is only read, by the operators that read it as a Real.
class RealLane {
public:
    // What an operand must hold for a run to take the lane.
    enum class OperandNeed : std::uint8_t { Unused, Number, Real, RealProperty };

    // From a program's steps, laid out and joined, and the tokens they were
    // compiled from.
    void compile(const std::vector<PostfixStep>& steps, const std::vector<TokenEntry>& tokens);
    bool isUsable() const { return m_usable; }

    const std::vector<RealLaneStep>& getSteps() const { return m_steps; }
    // Indices of the locals the lane reads or writes; each must be a Real.
    const std::vector<int>& getLocals() const { return m_locals; }
    const std::vector<OperandNeed>& getOperandNeeds() const { return m_operandNeeds; }
    // The most floats a lane's table holds (on the stack of the run); a
    // larger program takes the compiled run.
    static constexpr int kTableLimit = 64;
    // Table layout: locals from 0, operands from operandBase(), then the
    // stack's slots; tableSize() floats in all.
    int operandBase() const { return m_operandBase; }
    int tableSize() const { return m_tableSize; }

private:
    std::vector<RealLaneStep> m_steps;
    std::vector<int> m_locals;
    std::vector<OperandNeed> m_operandNeeds;
    int m_operandBase = 0;
    int m_tableSize = 0;
    bool m_usable = false;
};

} // namespace ExprParser
