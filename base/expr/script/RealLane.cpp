#include "base/expr/script/RealLane.h"

#include "base/expr/script/PostfixProgram.h"
#include "base/expr/script/TokenKind.h"

#include <algorithm>

namespace ExprParser {

namespace {

using LaneOp = RealLaneStep::Op;
using LaneNeed = RealLane::OperandNeed;

// What a stacked value is while the lane is compiled.
struct LaneEntry {
    enum Kind { Literal, Property, LocalValue, LocalReference, Slot, Condition };
    Kind kind = Slot;
    // Literal, Property: the operand; LocalValue, LocalReference: the local.
    int index = 0;
};

// The lane's operation for a two-operand operator; false for operators the
// lane leaves to the compiled run.
bool laneOpOf(int operatorKind, LaneOp& op)
{
    switch (operatorKind) {
    case TokenKind::Add:
        op = LaneOp::Add;
        return true;
    case TokenKind::Subtract:
        op = LaneOp::Subtract;
        return true;
    case TokenKind::Multiply:
        op = LaneOp::Multiply;
        return true;
    case TokenKind::Divide:
        op = LaneOp::Divide;
        return true;
    case TokenKind::Modulus:
        op = LaneOp::Modulus;
        return true;
    case TokenKind::Less:
        op = LaneOp::Less;
        return true;
    case TokenKind::LessEqual:
        op = LaneOp::LessEqual;
        return true;
    case TokenKind::Greater:
        op = LaneOp::Greater;
        return true;
    case TokenKind::GreaterEqual:
        op = LaneOp::GreaterEqual;
        return true;
    case TokenKind::Assign:
        op = LaneOp::Assign;
        return true;
    case TokenKind::AssignAdd:
        op = LaneOp::AssignAdd;
        return true;
    case TokenKind::AssignSubtract:
        op = LaneOp::AssignSubtract;
        return true;
    case TokenKind::AssignMultiply:
        op = LaneOp::AssignMultiply;
        return true;
    case TokenKind::AssignDivide:
        op = LaneOp::AssignDivide;
        return true;
    default:
        return false;
    }
}

bool isLaneComparison(LaneOp op)
{
    return op == LaneOp::Less || op == LaneOp::LessEqual || op == LaneOp::Greater || op == LaneOp::GreaterEqual;
}

bool isLaneAssignment(LaneOp op)
{
    return op >= LaneOp::Assign && op <= LaneOp::AssignDivide;
}

// The comparison that jumps when it does not hold.
LaneOp orJumpOf(LaneOp op)
{
    switch (op) {
    case LaneOp::Less:
        return LaneOp::LessOrJump;
    case LaneOp::LessEqual:
        return LaneOp::LessEqualOrJump;
    case LaneOp::Greater:
        return LaneOp::GreaterOrJump;
    default:
        return LaneOp::GreaterEqualOrJump;
    }
}

bool hasLaneTarget(LaneOp op)
{
    return op == LaneOp::JumpIfFalse || op == LaneOp::Jump || op == LaneOp::Goto ||
           (op >= LaneOp::LessOrJump && op <= LaneOp::GreaterEqualOrJump);
}

// Steps after which the run never goes on to the next one.
bool endsLaneBlock(LaneOp op)
{
    return op == LaneOp::Jump || op == LaneOp::Goto;
}

// An assignment whose stored value ends its statement at once takes the
// Finish into itself, where no jump lands on the Finish.
void joinFinishes(std::vector<RealLaneStep>& lane)
{
    const std::size_t count = lane.size();
    std::vector<bool> landed(count + 1, false);
    for (const RealLaneStep& step : lane) {
        if (hasLaneTarget(step.op))
            landed[static_cast<std::size_t>(step.target)] = true;
    }
    std::vector<int> moved(count + 1, 0);
    std::vector<RealLaneStep> joined;
    joined.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        moved[i] = static_cast<int>(joined.size());
        joined.push_back(lane[i]);
        const RealLaneStep& step = lane[i];
        if (step.op >= LaneOp::Assign && step.op <= LaneOp::AssignDivide && i + 1 < count && !landed[i + 1] &&
            lane[i + 1].op == LaneOp::Finish && lane[i + 1].x == step.result) {
            joined.back().op = static_cast<LaneOp>(static_cast<int>(LaneOp::AssignFinish) +
                                                   (static_cast<int>(step.op) - static_cast<int>(LaneOp::Assign)));
            moved[i + 1] = moved[i];
            ++i;
        }
    }
    moved[count] = static_cast<int>(joined.size());
    for (RealLaneStep& step : joined) {
        if (hasLaneTarget(step.op))
            step.target = moved[static_cast<std::size_t>(step.target)];
    }
    lane = std::move(joined);
}

// A Finish followed, where no jump lands, by another step that sets the
// result is left out: nothing reads the result in between and neither
// step can fail (a declaration's statement before the next statement).
void dropOverwrittenFinishes(std::vector<RealLaneStep>& lane)
{
    const std::size_t count = lane.size();
    std::vector<bool> landed(count + 1, false);
    for (const RealLaneStep& step : lane) {
        if (hasLaneTarget(step.op))
            landed[static_cast<std::size_t>(step.target)] = true;
    }
    const auto setsResult = [](LaneOp op) {
        return op == LaneOp::Finish || (op >= LaneOp::AssignFinish && op <= LaneOp::AssignDivideFinish);
    };
    std::vector<int> moved(count + 1, 0);
    std::vector<RealLaneStep> kept;
    kept.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        moved[i] = static_cast<int>(kept.size());
        if (lane[i].op == LaneOp::Finish && i + 1 < count && !landed[i + 1] && setsResult(lane[i + 1].op))
            continue;
        kept.push_back(lane[i]);
    }
    moved[count] = static_cast<int>(kept.size());
    for (RealLaneStep& step : kept) {
        if (hasLaneTarget(step.op))
            step.target = moved[static_cast<std::size_t>(step.target)];
    }
    lane = std::move(kept);
}

// The most steps a Goto is replaced with.
constexpr std::size_t kLaneTailLimit = 4;

// A Goto to a short piece of code that ends in a jump of its own is
// replaced with a copy of that piece: one dispatch fewer, the same steps
// run (a Goto is not counted). The copies keep their tokens.
void copyShortTails(std::vector<RealLaneStep>& lane)
{
    const std::size_t count = lane.size();
    std::vector<int> moved(count + 1, 0);
    std::vector<RealLaneStep> copied;
    copied.reserve(count);
    const auto tailOf = [&](std::size_t at, std::size_t& length) {
        const std::size_t start = static_cast<std::size_t>(lane[at].target);
        for (std::size_t i = start; i < count && i - start < kLaneTailLimit; ++i) {
            if (lane[i].op == LaneOp::Goto)
                return false;
            if (endsLaneBlock(lane[i].op)) {
                length = i - start + 1;
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < count; ++i) {
        moved[i] = static_cast<int>(copied.size());
        std::size_t length = 0;
        if (lane[i].op == LaneOp::Goto && tailOf(i, length)) {
            const auto start = static_cast<std::size_t>(lane[i].target);
            copied.insert(copied.end(), lane.begin() + static_cast<std::ptrdiff_t>(start),
                          lane.begin() + static_cast<std::ptrdiff_t>(start + length));
        } else {
            copied.push_back(lane[i]);
        }
    }
    moved[count] = static_cast<int>(copied.size());
    for (RealLaneStep& step : copied) {
        if (hasLaneTarget(step.op))
            step.target = moved[static_cast<std::size_t>(step.target)];
    }
    lane = std::move(copied);
}

// A Jump back to a comparison that leaves the loop takes the comparison
// with it.
void joinLoops(std::vector<RealLaneStep>& lane)
{
    for (RealLaneStep& step : lane) {
        if (step.op != LaneOp::Jump || static_cast<std::size_t>(step.target) >= lane.size())
            continue;
        const RealLaneStep& test = lane[static_cast<std::size_t>(step.target)];
        LaneOp loop = step.op;
        switch (test.op) {
        case LaneOp::LessOrJump:
            loop = LaneOp::LoopWhileLess;
            break;
        case LaneOp::LessEqualOrJump:
            loop = LaneOp::LoopWhileLessEqual;
            break;
        case LaneOp::GreaterOrJump:
            loop = LaneOp::LoopWhileGreater;
            break;
        case LaneOp::GreaterEqualOrJump:
            loop = LaneOp::LoopWhileGreaterEqual;
            break;
        default:
            continue;
        }
        step.x = test.x;
        step.y = test.y;
        step.exit = test.target;
        step.exitPc = test.pc;
        step.target += 1;
        step.op = loop;
    }
}

bool isLaneLoop(LaneOp op)
{
    return op >= LaneOp::LoopWhileLess && op <= LaneOp::LoopWhileGreaterEqual;
}

// A local added to by the last statement of a loop body, right before the
// way back, takes the way back with it, where nothing jumps between them.
void joinCountingLoops(std::vector<RealLaneStep>& lane)
{
    const std::size_t count = lane.size();
    std::vector<bool> landed(count + 1, false);
    for (const RealLaneStep& step : lane) {
        if (hasLaneTarget(step.op) || isLaneLoop(step.op))
            landed[static_cast<std::size_t>(step.target)] = true;
        if (isLaneLoop(step.op))
            landed[static_cast<std::size_t>(step.exit)] = true;
    }
    std::vector<int> moved(count + 1, 0);
    std::vector<RealLaneStep> joined;
    joined.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        moved[i] = static_cast<int>(joined.size());
        joined.push_back(lane[i]);
        if (lane[i].op != LaneOp::AssignAddFinish || i + 1 >= count || landed[i + 1] || !isLaneLoop(lane[i + 1].op))
            continue;
        const RealLaneStep& back = lane[i + 1];
        RealLaneStep& step = joined.back();
        step.op = LaneOp::AddThenLoop;
        step.loop = back.op;
        step.compareX = back.x;
        step.compareY = back.y;
        step.target = back.target;
        step.exit = back.exit;
        step.exitPc = back.exitPc;
        step.loopPc = back.pc;
        moved[i + 1] = moved[i];
        ++i;
    }
    moved[count] = static_cast<int>(joined.size());
    for (RealLaneStep& step : joined) {
        if (hasLaneTarget(step.op) || isLaneLoop(step.op) || step.op == LaneOp::AddThenLoop)
            step.target = moved[static_cast<std::size_t>(step.target)];
        if (isLaneLoop(step.op) || step.op == LaneOp::AddThenLoop)
            step.exit = moved[static_cast<std::size_t>(step.exit)];
    }
    lane = std::move(joined);
}

bool isLaneJump(PostfixStep::Kind kind)
{
    return kind == PostfixStep::JumpIfFalse || kind == PostfixStep::Jump || kind == PostfixStep::Goto;
}

class LaneCompiler {
public:
    LaneCompiler(const std::vector<PostfixStep>& steps, const std::vector<TokenEntry>& tokens)
        : m_steps(steps), m_tokens(tokens)
    {
    }

    bool run(std::vector<RealLaneStep>& out, std::vector<int>& locals, std::vector<LaneNeed>& needs,
             int& operandBase, int& tableSize)
    {
        measure();
        m_needs.assign(static_cast<std::size_t>(m_operandCount), LaneNeed::Unused);
        m_localUsed.assign(static_cast<std::size_t>(m_localCount), false);
        std::vector<bool> landed(m_steps.size() + 1, false);
        for (const PostfixStep& step : m_steps) {
            if (isLaneJump(step.kind))
                landed[static_cast<std::size_t>(step.operand)] = true;
            if (step.then == PostfixStep::ThenJumpIfFalse)
                landed[static_cast<std::size_t>(step.target)] = true;
        }
        std::vector<int> laneAt(m_steps.size() + 1, 0);
        for (std::size_t i = 0; i < m_steps.size(); ++i) {
            laneAt[i] = static_cast<int>(m_lane.size());
            // Values are only carried along straight code: every jump leaves
            // and every landing finds an empty stack.
            if (landed[i] && !m_stack.empty())
                return false;
            if (!step(m_steps[i]))
                return false;
        }
        laneAt[m_steps.size()] = static_cast<int>(m_lane.size());
        for (RealLaneStep& step : m_lane) {
            if (hasLaneTarget(step.op))
                step.target = laneAt[static_cast<std::size_t>(step.target)];
        }
        joinFinishes(m_lane);
        dropOverwrittenFinishes(m_lane);
        copyShortTails(m_lane);
        joinLoops(m_lane);
        joinCountingLoops(m_lane);
        // Where a jump past the last step lands: the run needs no bound.
        m_lane.push_back(RealLaneStep{LaneOp::End, 0, 0, 0, 0, m_pc});
        for (int local = 0; local < m_localCount; ++local) {
            if (m_localUsed[static_cast<std::size_t>(local)])
                locals.push_back(local);
        }
        operandBase = m_localCount;
        const int slotBase = m_localCount + m_operandCount;
        tableSize = slotBase + m_maxDepth;
        // Tables were laid out before the slots were known: place them now.
        // Every step reads x and y, so the table has one entry at least, and
        // every place must lie inside it.
        tableSize = std::max(tableSize, 1);
        for (RealLaneStep& step : m_lane) {
            relocate(step);
            for (int position : {step.result, step.x, step.y, step.compareX, step.compareY}) {
                if (position < 0 || position >= tableSize)
                    return false;
            }
        }
        out = std::move(m_lane);
        needs = std::move(m_needs);
        return true;
    }

private:
    // Table positions before the layout: locals as themselves, operands and
    // slots tagged apart.
    static constexpr int kOperandTag = 1 << 28;
    static constexpr int kSlotTag = 1 << 29;

    // The numbers of locals and operands the steps name, and which operands
    // are literals (the others are names resolved to values).
    void measure()
    {
        for (const PostfixStep& step : m_steps) {
            switch (step.kind) {
            case PostfixStep::Push:
            case PostfixStep::ApplyOperand:
                m_operandCount = std::max(m_operandCount, step.operand + 1);
                break;
            case PostfixStep::PushLocal:
            case PostfixStep::PushLocalValue:
                m_localCount = std::max(m_localCount, step.operand + 1);
                break;
            case PostfixStep::LocalWithOperand:
            case PostfixStep::ReferenceWithOperand:
                m_operandCount = std::max(m_operandCount, step.operand + 1);
                m_localCount = std::max(m_localCount, step.local + 1);
                break;
            default:
                break;
            }
        }
        m_literal.assign(static_cast<std::size_t>(m_operandCount), false);
        m_named.assign(static_cast<std::size_t>(m_operandCount), false);
        for (const TokenEntry& token : m_tokens) {
            if (token.argument < 0 || token.argument >= m_operandCount)
                continue;
            if (token.kind == TokenKind::ValueToken)
                m_literal[static_cast<std::size_t>(token.argument)] = true;
            else if (token.kind == TokenKind::IdentifierToken)
                m_named[static_cast<std::size_t>(token.argument)] = true;
        }
    }

    LaneEntry operandEntry(int operand) const
    {
        const auto at = static_cast<std::size_t>(operand);
        if (m_literal[at] && !m_named[at])
            return LaneEntry{LaneEntry::Literal, operand};
        if (m_named[at] && !m_literal[at])
            return LaneEntry{LaneEntry::Property, operand};
        // Named both ways: neither reading can be trusted.
        return LaneEntry{LaneEntry::Slot, -1};
    }

    bool need(int operand, LaneNeed wanted)
    {
        LaneNeed& held = m_needs[static_cast<std::size_t>(operand)];
        if (held == LaneNeed::Unused || held == wanted) {
            held = wanted;
            return true;
        }
        // A literal used both ways must be a Real.
        if ((held == LaneNeed::Number && wanted == LaneNeed::Real) ||
            (held == LaneNeed::Real && wanted == LaneNeed::Number)) {
            held = LaneNeed::Real;
            return true;
        }
        return false;
    }

    int slot(std::size_t depth) const { return kSlotTag | static_cast<int>(depth); }

    void push(const LaneEntry& entry)
    {
        m_stack.push_back(entry);
        m_maxDepth = std::max(m_maxDepth, static_cast<int>(m_stack.size()));
    }

    void emit(LaneOp op, int result, int x, int y, int target)
    {
        m_lane.push_back(RealLaneStep{op, result, x, y, target, m_pc});
    }

    // Where the first operand of an arithmetic operator, or the value of a
    // statement, is read: it must already be a Real, as the compiled run
    // only computes in place on a Real.
    bool readFirst(const LaneEntry& entry, int& position)
    {
        switch (entry.kind) {
        case LaneEntry::Literal:
            position = kOperandTag | entry.index;
            return need(entry.index, LaneNeed::Real);
        case LaneEntry::LocalValue:
            position = entry.index;
            m_localUsed[static_cast<std::size_t>(entry.index)] = true;
            return true;
        case LaneEntry::Slot:
            return entry.index >= 0 && ((position = slot(static_cast<std::size_t>(entry.index))), true);
        default:
            return false;
        }
    }

    // Where the second operand is read. A number literal reads as a Real
    // (an Int as its float); a Real is required where the operator
    // stores it.
    bool readSecond(const LaneEntry& entry, LaneOp op, int& position)
    {
        switch (entry.kind) {
        case LaneEntry::Literal:
            position = kOperandTag | entry.index;
            return need(entry.index, op == LaneOp::Assign ? LaneNeed::Real : LaneNeed::Number);
        default:
            return readFirst(entry, position);
        }
    }

    // A value read from a local later than it was pushed must be the value
    // the local had when pushed: copied to its slot before the local is
    // written.
    void keepPushedValuesOf(int local)
    {
        for (std::size_t depth = 0; depth < m_stack.size(); ++depth) {
            LaneEntry& entry = m_stack[depth];
            if (entry.kind == LaneEntry::LocalValue && entry.index == local) {
                emit(LaneOp::Move, slot(depth), local, 0, 0);
                entry = LaneEntry{LaneEntry::Slot, static_cast<int>(depth)};
            }
        }
    }

    // The operator of the step applied to first and second, which lie at
    // depth and depth + 1 once pushed; the result takes depth.
    bool apply(const PostfixStep& step, const LaneEntry& first, const LaneEntry& second, std::size_t depth)
    {
        LaneOp op = LaneOp::Add;
        if (!laneOpOf(step.operatorKind, op))
            return false;
        if (second.kind == LaneEntry::Property) {
            // Only the operators that read a property as a Real take one;
            // it is read as the operation runs.
            const LaneOp withProperty = op == LaneOp::Add        ? LaneOp::AddProperty
                                        : op == LaneOp::Subtract ? LaneOp::SubtractProperty
                                        : op == LaneOp::Multiply ? LaneOp::MultiplyProperty
                                                                 : op;
            int x = 0;
            if (withProperty == op || !need(second.index, LaneNeed::RealProperty) || !readFirst(first, x))
                return false;
            emit(withProperty, slot(depth), x, second.index, 0);
            push(LaneEntry{LaneEntry::Slot, static_cast<int>(depth)});
            return then(step);
        }
        int y = 0;
        if (!readSecond(second, op, y))
            return false;
        if (isLaneAssignment(op)) {
            if (first.kind != LaneEntry::LocalReference)
                return false;
            m_localUsed[static_cast<std::size_t>(first.index)] = true;
            keepPushedValuesOf(first.index);
            emit(op, slot(depth), first.index, y, 0);
            push(LaneEntry{LaneEntry::Slot, static_cast<int>(depth)});
        } else {
            int x = 0;
            if (!readFirst(first, x))
                return false;
            emit(op, slot(depth), x, y, 0);
            push(LaneEntry{isLaneComparison(op) ? LaneEntry::Condition : LaneEntry::Slot, static_cast<int>(depth)});
        }
        return then(step);
    }

    bool finish()
    {
        if (m_stack.empty())
            return false;
        const LaneEntry entry = m_stack.back();
        m_stack.pop_back();
        int x = 0;
        if (!readFirst(entry, x))
            return false;
        emit(LaneOp::Finish, 0, x, 0, 0);
        return true;
    }

    // Pops the condition; a comparison just made jumps by itself.
    bool jumpIfFalse(int target, bool fresh)
    {
        if (m_stack.empty() || m_stack.back().kind != LaneEntry::Condition)
            return false;
        const LaneEntry entry = m_stack.back();
        m_stack.pop_back();
        if (!m_stack.empty())
            return false;
        if (fresh) {
            RealLaneStep& comparison = m_lane.back();
            comparison.op = orJumpOf(comparison.op);
            comparison.target = target;
            return true;
        }
        emit(LaneOp::JumpIfFalse, 0, slot(static_cast<std::size_t>(entry.index)), 0, target);
        return true;
    }

    bool then(const PostfixStep& step)
    {
        switch (step.then) {
        case PostfixStep::ThenFinish:
            return finish();
        case PostfixStep::ThenJumpIfFalse:
            return jumpIfFalse(step.target, true);
        default:
            return true;
        }
    }

    bool step(const PostfixStep& step)
    {
        m_pc = step.pc;
        const std::size_t depth = m_stack.size();
        switch (step.kind) {
        case PostfixStep::Push:
            push(operandEntry(step.operand));
            return m_stack.back().kind != LaneEntry::Slot;
        case PostfixStep::PushLocal:
            push(LaneEntry{LaneEntry::LocalReference, step.operand});
            return true;
        case PostfixStep::PushLocalValue:
            push(LaneEntry{LaneEntry::LocalValue, step.operand});
            return true;
        case PostfixStep::Apply2: {
            if (depth < 2)
                return false;
            const LaneEntry second = m_stack.back();
            const LaneEntry first = m_stack[depth - 2];
            m_stack.resize(depth - 2);
            return apply(step, first, second, depth - 2);
        }
        case PostfixStep::ApplyOperand: {
            if (depth < 1)
                return false;
            const LaneEntry first = m_stack.back();
            m_stack.pop_back();
            return apply(step, first, operandEntry(step.operand), depth - 1);
        }
        case PostfixStep::LocalWithOperand:
            return apply(step, LaneEntry{LaneEntry::LocalValue, step.local}, operandEntry(step.operand), depth);
        case PostfixStep::ReferenceWithOperand:
            return apply(step, LaneEntry{LaneEntry::LocalReference, step.local}, operandEntry(step.operand), depth);
        case PostfixStep::Finish:
            return finish();
        case PostfixStep::JumpIfFalse:
            return jumpIfFalse(step.operand, false);
        case PostfixStep::Jump:
        case PostfixStep::Goto:
            if (!m_stack.empty())
                return false;
            emit(step.kind == PostfixStep::Jump ? LaneOp::Jump : LaneOp::Goto, 0, 0, 0, step.operand);
            return true;
        default:
            // Members, one- and three-operand operators stay with the
            // compiled run.
            return false;
        }
    }

    // Locals and operand numbers (a property's y) are untagged and stay as
    // they are.
    void relocate(RealLaneStep& step) const
    {
        const auto place = [this](int& position) {
            if (position & kSlotTag)
                position = m_localCount + m_operandCount + (position & ~kSlotTag);
            else if (position & kOperandTag)
                position = m_localCount + (position & ~kOperandTag);
        };
        place(step.result);
        place(step.x);
        place(step.y);
        place(step.compareX);
        place(step.compareY);
    }

    const std::vector<PostfixStep>& m_steps;
    const std::vector<TokenEntry>& m_tokens;
    std::vector<RealLaneStep> m_lane;
    std::vector<LaneEntry> m_stack;
    std::vector<LaneNeed> m_needs;
    std::vector<bool> m_literal;
    std::vector<bool> m_named;
    std::vector<bool> m_localUsed;
    int m_operandCount = 0;
    int m_localCount = 0;
    int m_maxDepth = 0;
    int m_pc = 0;
};

} // namespace

void RealLane::compile(const std::vector<PostfixStep>& steps, const std::vector<TokenEntry>& tokens)
{
    m_steps.clear();
    m_locals.clear();
    m_operandNeeds.clear();
    m_operandBase = m_tableSize = 0;
    LaneCompiler compiler(steps, tokens);
    m_usable = compiler.run(m_steps, m_locals, m_operandNeeds, m_operandBase, m_tableSize) &&
               m_tableSize <= kTableLimit;
    if (!m_usable)
        m_steps.clear();
}

} // namespace ExprParser
