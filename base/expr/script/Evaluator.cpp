#include "base/expr/script/Evaluator.h"

#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionException.h"
#include "base/expr/script/Operators.h"
#include "base/expr/script/ParseException.h"
#include "base/expr/script/PostfixProgram.h"
#include "base/expr/script/PrecedenceActions.h"
#include "base/expr/script/RealLane.h"
#include "base/expr/script/RunExpressionException.h"
#include "base/expr/values/BoolType.h"
#include "base/expr/values/ExtROType.h"
#include "base/expr/values/IntType.h"
#include "base/expr/values/RealType.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/VPtrProxyType.h"
#include "base/expr/values/ValueMemberType.h"
#include "base/expr/script/TokenKind.h"
#include "base/expr/values/ValuePtrData.h"
#include "base/expr/values/ValuePtrType.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace ExprParser {

namespace {

// The payload that tells a call marker from other token-type values.
constexpr Payload kCallMarkerPayload = 57;

// The owners of the runs in progress on this thread, innermost last: each
// thread evaluates on its own.
std::vector<SymbolSource*>& ownerStack()
{
    thread_local std::vector<SymbolSource*> stack;
    return stack;
}

class OwnerScope {
public:
    explicit OwnerScope(SymbolSource* owner) : m_depth(ownerStack().size()) { ownerStack().push_back(owner); }
    ~OwnerScope() { ownerStack().resize(m_depth); }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    std::size_t m_depth;
};

// The locals of the runs in progress on this thread, innermost last: a
// handle that outlasts a run must not refer to its locals.
std::vector<const std::vector<ValuePtr>*>& liveLocals()
{
    thread_local std::vector<const std::vector<ValuePtr>*> stack;
    return stack;
}

class LocalsScope {
public:
    explicit LocalsScope(const std::vector<ValuePtr>& locals) : m_depth(liveLocals().size())
    {
        liveLocals().push_back(&locals);
    }
    ~LocalsScope() { liveLocals().resize(m_depth); }
    LocalsScope(const LocalsScope&) = delete;
    LocalsScope& operator=(const LocalsScope&) = delete;

private:
    std::size_t m_depth;
};

// The depth of the run whose locals hold the slot, or -1 for storage that
// outlasts every run in progress.
int runDepthOf(const ValuePtr* slot)
{
    const std::vector<const std::vector<ValuePtr>*>& stack = liveLocals();
    const std::less<const ValuePtr*> before;
    for (std::size_t depth = stack.size(); depth-- > 0;) {
        const std::vector<ValuePtr>& locals = *stack[depth];
        if (!before(slot, locals.data()) && before(slot, locals.data() + locals.size()))
            return static_cast<int>(depth);
    }
    return -1;
}

// The local of a run deeper than depth whose own block the handle acts on,
// as a member of a local does (see localMember), or null.
const ValuePtr* localViewedBy(const ValuePtr& h, int depth)
{
    if (h.getPayloadWord() == 0)
        return nullptr;
    const std::vector<const std::vector<ValuePtr>*>& stack = liveLocals();
    for (std::size_t run = static_cast<std::size_t>(depth + 1); run < stack.size(); ++run) {
        for (const ValuePtr& local : *stack[run]) {
            if (local.getPayloadWord() == h.getPayloadWord() && local.getType() != h.getType() &&
                local.getType() != nullptr && !local.getType()->hasPlainPayload())
                return &local;
        }
    }
    return nullptr;
}

ValuePtr callMarker()
{
    ValuePtr marker;
    marker.setTypeWord(getStandardType(ValueKinds::Token));
    marker.setPayloadWord(kCallMarkerPayload);
    return marker;
}

// The types a compiled program handles itself when it meets them; every
// other type goes through its operations.
struct DirectTypes {
    ValuePtrType* real = RealType::instance();
    ValuePtrType* integer = IntType::instance();
    ValuePtrType* boolean = BoolType::instance();
    ValuePtrType* readOnlyReference = ExtROType::instance();
    ValuePtrType* null = RestrictedType::instance();
};

// The types' singletons are fixed once made: looked up once, not per run.
const DirectTypes& directTypes()
{
    static const DirectTypes kTypes;
    return kTypes;
}

// fmod of two floats. Whole numbers below 2^24 fit an int exactly and their
// integer remainder is fmod's, computed without a call into the maths
// library; the sign is x's, as fmod's, zero included. y is not zero.
// Inlined: a loop's remainder is too short for a call.
[[gnu::always_inline]] inline double remainderOf(float x, float y)
{
    constexpr float kExactWhole = 16777216.0f;
    if (std::fabs(x) < kExactWhole && std::fabs(y) < kExactWhole) {
        const int wholeX = static_cast<int>(x);
        const int wholeY = static_cast<int>(y);
        if (static_cast<float>(wholeX) == x && static_cast<float>(wholeY) == y)
            return std::copysign(static_cast<double>(wholeX % wholeY), static_cast<double>(x));
    }
    return std::fmod(static_cast<double>(x), static_cast<double>(y));
}

// Real with Real or Int, and a Real stored into a variable holding a Real
// through the read-only reference that names it, done in place with the
// arithmetic of the operators and types (an Int reads as its float); false
// leaves the pair to the operator. Inlined into each step that applies an
// operator: each copy of the switch then gets its own branch history, which
// a loop's steps predict far better than one shared switch.
[[gnu::always_inline]] inline bool applyToReals(int kind, ValuePtr& a, const ValuePtr& b, const DirectTypes& types)
{
    float y = 0.0f;
    if (b.getType() == types.real)
        y = b.payloadAsFloat();
    else if (b.getType() == types.integer)
        y = static_cast<float>(b.payloadAsInt());
    else
        return false;
    if (a.getType() == types.real) {
        const float x = a.payloadAsFloat();
        switch (kind) {
        case TokenKind::Add:
            a.setPayloadFloat(x + y);
            return true;
        case TokenKind::Subtract:
            a.setPayloadFloat(x - y);
            return true;
        case TokenKind::Multiply:
            a.setPayloadFloat(x * y);
            return true;
        case TokenKind::Divide:
            a.setPayloadFloat(y == 0.0f ? 0.0f : static_cast<float>(static_cast<double>(x) / y));
            return true;
        case TokenKind::Modulus:
            a.setPayloadFloat(y == 0.0f ? 0.0f : static_cast<float>(remainderOf(x, y)));
            return true;
        // A comparison turns the Real, which owns nothing, into a Bool.
        case TokenKind::Less:
            a.setTypeWord(types.boolean);
            a.setPayloadWord(x < y ? 1 : 0);
            return true;
        case TokenKind::LessEqual:
            a.setTypeWord(types.boolean);
            a.setPayloadWord(x <= y ? 1 : 0);
            return true;
        case TokenKind::Greater:
            a.setTypeWord(types.boolean);
            a.setPayloadWord(x > y ? 1 : 0);
            return true;
        case TokenKind::GreaterEqual:
            a.setTypeWord(types.boolean);
            a.setPayloadWord(x >= y ? 1 : 0);
            return true;
        default:
            return false;
        }
    }
    if (a.getType() != types.readOnlyReference)
        return false;
    ValuePtr* const target = a.payloadAs<ValuePtr>();
    if (target == nullptr || target->getType() != types.real)
        return false;
    const float x = target->payloadAsFloat();
    float stored = 0.0f;
    switch (kind) {
    case TokenKind::Assign:
        // The result is the value assigned, of its own type: only a Real is
        // done here.
        if (b.getType() != types.real)
            return false;
        stored = y;
        break;
    case TokenKind::AssignAdd:
        stored = x + y;
        break;
    case TokenKind::AssignSubtract:
        stored = x - y;
        break;
    case TokenKind::AssignMultiply:
        stored = x * y;
        break;
    case TokenKind::AssignDivide:
        stored = y == 0.0f ? 0.0f : static_cast<float>(static_cast<double>(x) / y);
        break;
    default:
        return false;
    }
    target->setPayloadFloat(stored);
    // The reference owns nothing: the handle becomes the value stored.
    a.setTypeWord(types.real);
    a.setPayloadFloat(stored);
    return true;
}

} // namespace

SymbolSource* getEvaluationOwner()
{
    const std::vector<SymbolSource*>& stack = ownerStack();
    return stack.empty() ? nullptr : stack.back();
}

ValuePtr handleToKeep(const ValuePtr& source, const ValuePtr* slot)
{
    const int slotDepth = slot ? runDepthOf(slot) : -1;
    const ValuePtr* kept = &source;
    for (;;) {
        const ValuePtrType* type = kept->getType();
        if (type != ExtROType::instance() && type != VPtrProxyType::instance())
            break;
        const ValuePtr* target = kept->payloadAs<ValuePtr>();
        if (target == nullptr || runDepthOf(target) <= slotDepth)
            break;
        kept = target;
    }
    // A member of such a local becomes one over a copy of the local's value,
    // as a member stepped into by name is over a copy of the value named.
    if (const ValuePtr* local = localViewedBy(*kept, slotDepth))
        return ValueMemberType::bindMember(kept->getType(), *local);
    return *kept;
}

Evaluator::Evaluator(Expression& expression, OperatorStack& operators, ValueStack& values,
                     std::vector<ValuePtr>& locals)
    : m_expression(expression), m_operators(operators), m_values(values), m_locals(locals)
{
}

template <typename Body>
void Evaluator::guarded(Body&& body)
{
    OwnerScope ownerScope(m_expression.owner);
    LocalsScope localsScope(m_locals);
    try {
        body();
    } catch (const RunExpressionException& error) {
        throw ExpressionException(getErrorPrefix(m_expression.owner) + getStatementText() +
                                  getErrorMessage(error.code));
    } catch (const QXException& error) {
        throw ExpressionException(getErrorPrefix(m_expression.owner) + getStatementText() + error.what());
    }
}

void Evaluator::run()
{
    guarded([this] { execute(); });
}

void Evaluator::run(const PostfixProgram& program)
{
    guarded([this, &program] { execute(program); });
}

namespace {

// The compiled run's value stack: slots made once per run, with the top kept
// in a register instead of a vector's end. Slots at and above the top hold
// nothing owned, so a push overwrites them without a release; a pop gives
// back what the value owned at once, as the vector's pop did.
class ValueSlots {
public:
    ValueSlots(ValuePtr* bottom, ValuePtrType* plainType) : m_top(bottom), m_plainType(plainType) {}

    ValuePtr& top() const { return m_top[-1]; }
    ValuePtr& below(std::ptrdiff_t n) const { return m_top[-1 - n]; }
    void push(const ValuePtr& value) { *m_top++ = value; }
    void push(ValuePtr&& value) { *m_top++ = std::move(value); }
    void pushWords(ValuePtrType* type, Payload payload)
    {
        m_top->setTypeWord(type);
        m_top->setPayloadWord(payload);
        ++m_top;
    }
    void pop()
    {
        ValuePtr& slot = *--m_top;
        slot.release();
        slot.setTypeWord(m_plainType);
    }
    // Pops a value whose type the caller has seen to own nothing: the slot
    // is left as it is, without asking the type.
    void popPlain() { --m_top; }

private:
    ValuePtr* m_top;
    ValuePtrType* m_plainType;
};

// Pushes the local's value; a Real is copied word for word, without its
// type's getValue. The null value's type refuses every result an operator
// stores in it, where the read-only reference the machine pushes takes it:
// a local that reads as null goes on as that reference.
inline void pushLocalValue(ValueSlots& values, ValuePtr& local, const DirectTypes& types)
{
    if (local.getType() == types.real) {
        values.pushWords(types.real, static_cast<std::uint32_t>(local.getPayloadWord()));
        return;
    }
    ValuePtr value;
    local.getValue(value);
    if (value.getType() == types.null) {
        values.pushWords(types.readOnlyReference, reinterpret_cast<Payload>(&local));
        return;
    }
    values.push(std::move(value));
}

// The step's operator on the value on top and an operand read where it lies.
inline void applyOperand(const PostfixStep& step, ValuePtr& a, const ValuePtr& operand, const DirectTypes& types)
{
    if (!applyToReals(step.operatorKind, a, operand, types)) {
        // As if pushed: the operator gets its own copy.
        ValuePtr b(operand);
        step.token->evaluate(a, b);
    }
}

} // namespace

void Evaluator::execute(const PostfixProgram& program)
{
    m_jumps = 0;
    m_blockDepth = 0;
    m_topToken = nullptr;
    m_operators.clear();
    m_values.clear();
    const DirectTypes& types = directTypes();
    createLocals();
    // A Real or an Int left by the last run owns nothing.
    if (m_expression.result.getType() != types.real && m_expression.result.getType() != types.integer)
        m_expression.result.release();
    m_expression.result.setTypeWord(types.integer);
    m_expression.result.setPayloadInt(0);
    if (program.getRealLane().isUsable() && executeRealLane(program.getRealLane()))
        return;
    // Every slot the program can use; the compiler has checked every depth,
    // so no step finds too few values and none needs more slots.
    m_values.resize(program.getMaxDepth(), ValuePtr(types.real, 0));
    // The compiler has checked every operand and local index as well.
    const ValuePtr* const operands = m_expression.operands.data();
    ValuePtr* const locals = m_locals.data();
    const PostfixStep* const steps = program.getSteps().data();
    const std::size_t count = program.getSteps().size();
    ValueSlots values(m_values.data(), types.real);
    // The step is only named to an error: its pc is stored when one leaves,
    // not at every step.
    m_pc = -1;
    const PostfixStep* current = steps;
    // The end of a statement: the value left becomes the result.
    const auto finishStatement = [&] {
        const ValuePtr& last = values.top();
        if (last.getType() == types.real) {
            m_expression.result.release();
            m_expression.result.setTypeWord(types.real);
            m_expression.result.setPayloadFloat(last.payloadAsFloat());
            values.popPlain();
            return;
        }
        ValuePtr value;
        last.getValue(value);
        m_expression.result = std::move(value);
        values.pop();
    };
    // Whether the condition on top holds; it is popped.
    const auto popCondition = [&] {
        const ValuePtr& condition = values.top();
        if (condition.getType() == types.boolean) {
            // A Bool's truth is its low byte.
            const bool holds = (condition.getPayloadWord() & 0xff) != 0;
            values.popPlain();
            return holds;
        }
        const bool holds = condition.getType()->getBool(condition);
        values.pop();
        return holds;
    };
    // What a two-operand step does next, joined to it by the compiler.
    const auto then = [&](const PostfixStep& step, std::size_t& next) {
        if (step.then == PostfixStep::ThenFinish) {
            finishStatement();
        } else if (step.then == PostfixStep::ThenJumpIfFalse && !popCondition()) {
            countJump();
            next = static_cast<std::size_t>(step.target);
        }
    };
    try {
        for (std::size_t next = 0; next < count;) {
            const PostfixStep& step = steps[next++];
            current = &step;
            switch (step.kind) {
            case PostfixStep::Push:
                values.push(operands[step.operand]);
                break;
            case PostfixStep::PushLocal:
                values.pushWords(types.readOnlyReference, reinterpret_cast<Payload>(&locals[step.operand]));
                break;
            case PostfixStep::PushLocalValue:
                pushLocalValue(values, locals[step.operand], types);
                break;
            case PostfixStep::PushLocalMember:
                values.push(localMember(step.operand));
                break;
            case PostfixStep::Apply1:
                step.token->evaluate(values.top());
                break;
            case PostfixStep::Apply2: {
                ValuePtr& a = values.below(1);
                // Reals and Ints own nothing.
                if (applyToReals(step.operatorKind, a, values.top(), types)) {
                    values.popPlain();
                } else {
                    step.token->evaluate(a, values.top());
                    values.pop();
                }
                then(step, next);
                break;
            }
            case PostfixStep::LocalWithOperand:
                pushLocalValue(values, locals[step.local], types);
                applyOperand(step, values.top(), operands[step.operand], types);
                then(step, next);
                break;
            case PostfixStep::ReferenceWithOperand:
                values.pushWords(types.readOnlyReference, reinterpret_cast<Payload>(&locals[step.local]));
                applyOperand(step, values.top(), operands[step.operand], types);
                then(step, next);
                break;
            case PostfixStep::ApplyOperand:
                applyOperand(step, values.top(), operands[step.operand], types);
                then(step, next);
                break;
            case PostfixStep::Apply3:
                step.token->evaluate(values.below(2), values.below(1), values.top());
                values.pop();
                values.pop();
                break;
            case PostfixStep::Finish:
                finishStatement();
                break;
            case PostfixStep::JumpIfFalse:
                if (!popCondition()) {
                    countJump();
                    next = static_cast<std::size_t>(step.operand);
                }
                break;
            case PostfixStep::Jump:
                countJump();
                next = static_cast<std::size_t>(step.operand);
                break;
            case PostfixStep::Goto:
                next = static_cast<std::size_t>(step.operand);
                break;
            }
        }
    } catch (...) {
        if (m_pc < 0)
            m_pc = current->pc;
        throw;
    }
    m_values.clear();
}

namespace {

// What the lane reads of an operand at the start of a run: false when the
// operand does not hold what the lane needs of it.
bool readLaneOperand(const ValuePtr& operand, RealLane::OperandNeed need, const DirectTypes& types, float& out)
{
    ValuePtrType* const type = operand.getType();
    switch (need) {
    case RealLane::OperandNeed::Unused:
        return true;
    case RealLane::OperandNeed::Real:
        out = operand.payloadAsFloat();
        return type == types.real;
    case RealLane::OperandNeed::Number:
        if (type == types.real) {
            out = operand.payloadAsFloat();
            return true;
        }
        out = static_cast<float>(operand.payloadAsInt());
        return type == types.integer;
    case RealLane::OperandNeed::RealProperty:
        // A property bound through its getter, holding no vector: the
        // operators the lane lets read it take its getReal, as the lane
        // does at each read.
        return type != nullptr &&
               (type->getKind() == ValueKinds::ReadMethod || type->getKind() == ValueKinds::ReadWriteMethod) &&
               !type->isVector(operand);
    }
    return false;
}

} // namespace

bool Evaluator::executeRealLane(const RealLane& lane)
{
    const int size = lane.tableSize();
    const DirectTypes& types = directTypes();
    for (int local : lane.getLocals()) {
        if (static_cast<std::size_t>(local) >= m_locals.size() ||
            m_locals[static_cast<std::size_t>(local)].getType() != types.real)
            return false;
    }
    const std::vector<RealLane::OperandNeed>& needs = lane.getOperandNeeds();
    if (needs.size() > m_expression.operands.size())
        return false;
    // Only the table's own part is read, and all of it is written here or
    // by a step before it is read.
    float table[RealLane::kTableLimit];
    std::fill_n(table, size, 0.0f);
    for (std::size_t operand = 0; operand < needs.size(); ++operand) {
        if (!readLaneOperand(m_expression.operands[operand], needs[operand], types,
                             table[static_cast<std::size_t>(lane.operandBase()) + operand]))
            return false;
    }
    for (int local : lane.getLocals())
        table[local] = m_locals[static_cast<std::size_t>(local)].payloadAsFloat();
    // The locals take the values the lane leaves them, also when it stops on
    // an error.
    struct LocalsBack {
        const std::vector<int>& used;
        std::vector<ValuePtr>& locals;
        const float* values;
        ~LocalsBack()
        {
            for (int local : used)
                locals[static_cast<std::size_t>(local)].setPayloadFloat(values[local]);
        }
    } localsBack{lane.getLocals(), m_locals, table};

    using Op = RealLaneStep::Op;
    const RealLaneStep* const steps = lane.getSteps().data();
    const ValuePtr* const operands = m_expression.operands.data();
    std::size_t next = 0;
    const auto divided = [](float x, float y) {
        return y == 0.0f ? 0.0f : static_cast<float>(static_cast<double>(x) / y);
    };
    // Counted here rather than in m_jumps: the run's only count, kept in a
    // register.
    int jumps = 0;
    const auto countLaneJump = [&jumps]() __attribute__((always_inline)) {
        if (++jumps > kMaxJumps)
            throw RunExpressionException{ErrorCode::kTooManyIterations};
    };
    const auto jumpUnless = [&](bool holds, const RealLaneStep& step) __attribute__((always_inline)) {
        if (!holds) {
            countLaneJump();
            next = static_cast<std::size_t>(step.target);
        }
    };
    const auto loopWhile = [&](bool holds, const RealLaneStep& step) __attribute__((always_inline)) {
        countLaneJump();
        if (holds) {
            next = static_cast<std::size_t>(step.target);
            return;
        }
        // The comparison's own count names its own statement.
        if (jumps + 1 > kMaxJumps)
            m_pc = step.exitPc;
        countLaneJump();
        next = static_cast<std::size_t>(step.exit);
    };
    ExprParser::ValuePtr& laneResult = m_expression.result;
    const auto finishWith = [&laneResult, &types](float value) __attribute__((always_inline)) {
        // Mostly the Real of the statement before: nothing to give back, and
        // no call to find that out.
        if (laneResult.getType() != types.real)
            laneResult.release();
        laneResult.setTypeWord(types.real);
        laneResult.setPayloadFloat(value);
    };
    const auto propertyValue = [operands](const RealLaneStep& step) __attribute__((always_inline)) {
        const ValuePtr& property = operands[step.y];
        return property.getType()->getReal(property);
    };
    m_pc = -1;
    try {
        // The lane ends in an End step, which every jump out of it lands on.
        for (;;) {
            const RealLaneStep& step = steps[next++];
            float* const result = &table[step.result];
            const float x = table[step.x];
            const float y = table[step.y];
            switch (step.op) {
            case Op::Add:
                *result = x + y;
                break;
            case Op::Subtract:
                *result = x - y;
                break;
            case Op::Multiply:
                *result = x * y;
                break;
            case Op::Divide:
                *result = divided(x, y);
                break;
            case Op::Modulus:
                *result = y == 0.0f ? 0.0f : static_cast<float>(remainderOf(x, y));
                break;
            case Op::Less:
                *result = x < y ? 1.0f : 0.0f;
                break;
            case Op::LessEqual:
                *result = x <= y ? 1.0f : 0.0f;
                break;
            case Op::Greater:
                *result = x > y ? 1.0f : 0.0f;
                break;
            case Op::GreaterEqual:
                *result = x >= y ? 1.0f : 0.0f;
                break;
            case Op::LessOrJump:
                jumpUnless(x < y, step);
                break;
            case Op::LessEqualOrJump:
                jumpUnless(x <= y, step);
                break;
            case Op::GreaterOrJump:
                jumpUnless(x > y, step);
                break;
            case Op::GreaterEqualOrJump:
                jumpUnless(x >= y, step);
                break;
            case Op::Assign:
                *result = table[step.x] = y;
                break;
            case Op::AssignAdd:
                *result = table[step.x] = x + y;
                break;
            case Op::AssignSubtract:
                *result = table[step.x] = x - y;
                break;
            case Op::AssignMultiply:
                *result = table[step.x] = x * y;
                break;
            case Op::AssignDivide:
                *result = table[step.x] = divided(x, y);
                break;
            case Op::AssignFinish:
                finishWith(table[step.x] = y);
                break;
            case Op::AssignAddFinish:
                finishWith(table[step.x] = x + y);
                break;
            case Op::AssignSubtractFinish:
                finishWith(table[step.x] = x - y);
                break;
            case Op::AssignMultiplyFinish:
                finishWith(table[step.x] = x * y);
                break;
            case Op::AssignDivideFinish:
                finishWith(table[step.x] = divided(x, y));
                break;
            case Op::Move:
                *result = x;
                break;
            case Op::AddProperty:
                *result = x + propertyValue(step);
                break;
            case Op::SubtractProperty:
                *result = x - propertyValue(step);
                break;
            case Op::MultiplyProperty:
                *result = x * propertyValue(step);
                break;
            case Op::JumpIfFalse:
                jumpUnless(x != 0.0f, step);
                break;
            case Op::AddThenLoop: {
                finishWith(table[step.x] = x + y);
                const float left = table[step.compareX];
                const float right = table[step.compareY];
                const bool holds = step.loop == Op::LoopWhileLess        ? left < right
                                   : step.loop == Op::LoopWhileLessEqual ? left <= right
                                   : step.loop == Op::LoopWhileGreater   ? left > right
                                                                         : left >= right;
                // The way back's count names the way back's statement.
                if (jumps + 1 > kMaxJumps)
                    m_pc = step.loopPc;
                loopWhile(holds, step);
                break;
            }
            case Op::LoopWhileLess:
                loopWhile(x < y, step);
                break;
            case Op::LoopWhileLessEqual:
                loopWhile(x <= y, step);
                break;
            case Op::LoopWhileGreater:
                loopWhile(x > y, step);
                break;
            case Op::LoopWhileGreaterEqual:
                loopWhile(x >= y, step);
                break;
            case Op::Jump:
                countLaneJump();
                next = static_cast<std::size_t>(step.target);
                break;
            case Op::Goto:
                next = static_cast<std::size_t>(step.target);
                break;
            case Op::Finish:
                finishWith(x);
                break;
            case Op::End:
                return true;
            default:
                // The compiler makes no other operation.
                __builtin_unreachable();
            }
        }
    } catch (...) {
        if (m_pc < 0)
            m_pc = steps[next - 1].pc;
        throw;
    }
}

void Evaluator::createLocals()
{
    m_locals.clear();
    // Locals are referred to by address while the run lasts: the vector must
    // not grow after this.
    m_locals.reserve(m_expression.localPrototypes.size());
    const DirectTypes& types = directTypes();
    for (QXData::ValuePtrData* prototype : m_expression.localPrototypes) {
        if (prototype == nullptr) {
            m_locals.emplace_back();
            continue;
        }
        // A Real, Int or Bool declared without text starts as its type's
        // default: there is nothing to evaluate and nothing that can fail,
        // so the declaration's full build is skipped.
        ValuePtrType* const type = prototype->getValueType();
        if (prototype->getInitialValue().empty() &&
            (type == types.real || type == types.integer || type == types.boolean)) {
            m_locals.push_back(type->getDefaultValue(prototype));
            continue;
        }
        ValuePtr local;
        prototype->createValue(local, nullptr, true);
        m_locals.push_back(std::move(local));
    }
}

ValuePtr Evaluator::localMember(int operandIndex) const
{
    const ValuePtr& operand = m_expression.operands.at(static_cast<std::size_t>(operandIndex));
    const std::size_t index = operand.getPayloadWord();
    const ValuePtr* held = &m_locals.at(index);
    // "<~" may have made the local a reference: the member is that of the
    // value referred to.
    const DirectTypes& types = directTypes();
    while (held->getType() == types.readOnlyReference || held->getType() == VPtrProxyType::instance())
        held = &ExtROType::targetOf(*held);
    // The member was resolved on the declared value's type and acts on a
    // payload of that type only; a local that now holds another has no such
    // member.
    const QXData::ValuePtrData* prototype = m_expression.localPrototypes.at(index);
    if (prototype == nullptr || held->getType() != prototype->getValue().getType())
        throw ValuePtrType::Exception();
    const ValuePtr& local = *held;
    // The member acts on the value's block itself, which the statement may
    // replace before the member is used: the block is kept until the run
    // ends.
    if (!local.getType()->hasPlainPayload() && local.getPayloadWord() != 0) {
        if (!m_hold)
            m_hold.emplace();
        m_hold->hold(local.getPayloadWord());
    }
    // The member of the local's current value: the handle takes its own
    // share of that payload (a reference for objects), as the member type
    // owns it.
    ValuePtrType* memberType = operand.getType();
    ValuePtr view;
    view.setTypeWord(memberType);
    view.setPayloadWord(local.getPayloadWord());
    const Payload share = memberType->clonePayload(view);
    view.setPayloadWord(0);
    view.setTypeWord(nullptr);
    ValuePtr member;
    member.setTypeWord(memberType);
    member.setPayloadWord(share);
    return member;
}

void Evaluator::execute()
{
    m_jumps = 0;
    m_blockDepth = 0;
    m_topToken = nullptr;
    m_topClass = m_incomingClass = m_incomingKind = PrecedenceClass::kStatement;
    m_operators.clear();
    m_values.clear();
    const std::vector<TokenEntry>& tokens = m_expression.tokens;
    m_operators.reserve(tokens.size());
    m_values.reserve(tokens.size());
    createLocals();
    m_expression.result = ValuePtr();
    m_expression.result.setInt(0);

    const int count = static_cast<int>(tokens.size());
    m_pc = 0;
    while (m_pc < count) {
        const TokenEntry& token = tokens[static_cast<std::size_t>(m_pc)];
        switch (token.kind) {
        case TokenKind::LocalVariable:
            m_values.push_back(ValuePtr::extRO(m_locals.at(static_cast<std::size_t>(token.argument))));
            break;
        case TokenKind::LocalMember:
            m_values.push_back(localMember(token.argument));
            break;
        case TokenKind::IdentifierToken:
        case TokenKind::ValueToken:
            m_values.push_back(m_expression.operands.at(static_cast<std::size_t>(token.argument)));
            break;
        case TokenKind::IfTest:
        case TokenKind::WhileTest: {
            if (m_operators.empty() || m_operators.back()->getKind() != TokenKind::RightParenthesis)
                throw RunExpressionException{ErrorCode::kIncorrectIfStatement};
            while (!m_operators.empty())
                m_operators.back()->takeOperands(m_operators, m_values);
            if (m_values.empty())
                throw RunExpressionException{ErrorCode::kNotEnoughValues};
            const ValuePtr& condition = m_values.back();
            const bool holds = condition.getType()->getBool(condition);
            m_values.pop_back();
            if (!holds) {
                countJump();
                m_pc = token.argument;
                continue;
            }
            break;
        }
        case TokenKind::Jump:
            finish();
            countJump();
            m_pc = token.argument;
            continue;
        case TokenKind::BlockStart:
            finish();
            ++m_blockDepth;
            break;
        case TokenKind::BlockEnd:
            finish();
            if (m_blockDepth < 1)
                throw RunExpressionException{ErrorCode::kInvalidSyntax};
            --m_blockDepth;
            break;
        default: {
            if (token.kind == TokenKind::LeftParenthesis && m_pc > 0 &&
                getPrecedenceClass(tokens[static_cast<std::size_t>(m_pc - 1)].kind) == PrecedenceClass::kValue &&
                !m_values.empty() && !m_values.back().getType()->isWritable()) {
                // A value followed by "(": a call through that value.
                m_operators.push_back(getOperatorToken(TokenKind::FunctionNPtr));
                m_values.push_back(callMarker());
            }
            const ExprToken* incoming = getOperatorToken(token.kind);
            if (incoming == nullptr)
                throw RunExpressionException{ErrorCode::kInvalidSyntax};
            m_incomingClass = incoming->getPrecedence();
            m_incomingKind = token.kind;
            step();
            break;
        }
        }
        ++m_pc;
    }
    finish();
}

void Evaluator::countJump()
{
    if (++m_jumps > kMaxJumps)
        throw RunExpressionException{ErrorCode::kTooManyIterations};
}

void Evaluator::step()
{
    for (;;) {
        m_topToken = m_operators.empty() ? nullptr : m_operators.back();
        m_topClass = m_topToken != nullptr ? m_topToken->getPrecedence() : PrecedenceClass::kStatement;
        switch (getPrecedenceAction(m_topClass, m_incomingClass)) {
        case 0:
            m_operators.push_back(getOperatorToken(m_incomingKind));
            return;
        case 1:
            if (m_topToken == nullptr) {
                // Only "?" and ":" reduce against an empty stack: a "?"
                // starts its operator, a ":" without its "?" is an error.
                if (m_incomingClass != PrecedenceClass::kConditional)
                    throw RunExpressionException{ErrorCode::kInvalidSyntax};
                m_operators.push_back(getOperatorToken(m_incomingKind));
                return;
            }
            m_topToken->takeOperands(m_operators, m_values);
            // Consult the table again with the operator now on top, so that
            // operators of equal or higher precedence further down are
            // reduced first: a - b * c + d is (a - b*c) + d.
            continue;
        case 2:
            finish();
            return;
        case 3:
            return;
        case 6:
            m_incomingClass = PrecedenceClass::kCallGroup;
            step();
            if (!m_operators.empty())
                m_operators.back() = getOperatorToken(TokenKind::FunctionNPtr);
            else
                m_operators.push_back(getOperatorToken(TokenKind::FunctionNPtr));
            m_operators.push_back(getOperatorToken(TokenKind::LeftParenthesis));
            m_values.push_back(callMarker());
            return;
        case 5:
            throw RunExpressionException{ErrorCode::kMissingRightParenthesis};
        case 7:
            throw RunExpressionException{ErrorCode::kMissingLeftParenthesis};
        case 8:
            throw RunExpressionException{ErrorCode::kInvalidFunctionArgument};
        default:
            throw RunExpressionException{ErrorCode::kInvalidSyntax};
        }
    }
}

void Evaluator::finish()
{
    while (!m_operators.empty())
        m_operators.back()->takeOperands(m_operators, m_values);
    if (m_values.size() > 1) {
        // Two values without an operator: the second is stored into the
        // first when that one can be written.
        if (m_values.size() != 2 || !m_values[0].getType()->isWritable())
            throw RunExpressionException{ErrorCode::kMissingOperator};
        getOperatorToken(TokenKind::Assign)->evaluate(m_values[0], m_values[1]);
        m_values.pop_back();
    }
    if (!m_values.empty()) {
        ValuePtr value;
        m_values.back().getValue(value);
        m_expression.result = std::move(value);
        m_values.clear();
    }
}

std::string Evaluator::getStatementText() const
{
    const std::vector<TokenEntry>& tokens = m_expression.tokens;
    const int count = static_cast<int>(tokens.size());
    const int pc = std::clamp(m_pc, 0, count);
    std::size_t start = 0;
    for (int i = pc - 1; i >= 0; --i) {
        if (tokens[static_cast<std::size_t>(i)].kind == TokenKind::EndOfSegment) {
            start = static_cast<std::size_t>(std::max(0, tokens[static_cast<std::size_t>(i)].argument));
            break;
        }
    }
    std::size_t end = m_expression.text.size();
    for (int i = pc; i < count; ++i) {
        if (tokens[static_cast<std::size_t>(i)].kind == TokenKind::EndOfSegment) {
            end = static_cast<std::size_t>(std::max(0, tokens[static_cast<std::size_t>(i)].argument));
            break;
        }
    }
    end = std::min(end, m_expression.text.size());
    start = std::min(start, end);
    return "\n'" + m_expression.text.substr(start, end - start) + "': ";
}

} // namespace ExprParser
