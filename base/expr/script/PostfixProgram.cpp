#include "base/expr/script/PostfixProgram.h"

#include "base/expr/script/ExprToken.h"
#include "base/expr/script/PrecedenceActions.h"
#include "base/expr/script/TokenKind.h"

#include <algorithm>
#include <utility>

namespace ExprParser {

namespace {

// How the run reduces an operator of a kind the compiled form covers.
enum class Reduction { None, Unary, Binary, Ternary, Comma, LeftParenthesis, RightParenthesis, Statement };

Reduction reductionOf(int kind)
{
    using namespace TokenKind;
    switch (kind) {
    case Not:
    case UnaryMinus:
    case Abs:
    case Acos:
    case Asin:
    case Atan:
    case ConstrainPi:
    case Cos:
    case Cosh:
    case Exp:
    case Ln:
    case Log:
    case Sin:
    case Sinh:
    case Sqrt:
    case Tan:
    case Tanh:
        return Reduction::Unary;
    case Assign:
    case AssignAdd:
    case AssignSubtract:
    case AssignMultiply:
    case AssignDivide:
    case CopyValuePtr:
    case Equals:
    case NotEquals:
    case Less:
    case LessEqual:
    case Greater:
    case GreaterEqual:
    case Or:
    case And:
    case Add:
    case Subtract:
    case Multiply:
    case Divide:
    case Modulus:
    case Power:
    case Max:
    case Min:
    case Function1:
        return Reduction::Binary;
    case Conditional:
    case VectorConstructor:
    case Function2:
        return Reduction::Ternary;
    case Comma:
        return Reduction::Comma;
    case LeftParenthesis:
        return Reduction::LeftParenthesis;
    case RightParenthesis:
        return Reduction::RightParenthesis;
    case EndOfSegment:
        return Reduction::Statement;
    default:
        return Reduction::None;
    }
}

// Which operands an operator only reads: a local there can be pushed as
// its value. Assignments write their first and "<~" keeps its second as a
// handle; calls hand their operands to the callee.
bool onlyReads(int kind, std::size_t operand)
{
    using namespace TokenKind;
    switch (kind) {
    case Assign:
    case AssignAdd:
    case AssignSubtract:
    case AssignMultiply:
    case AssignDivide:
        return operand == 1;
    case CopyValuePtr:
    case Function1:
    case Function2:
        return false;
    default:
        return true;
    }
}

// What the run knows at a token apart from the values themselves: the
// pending operators, how many values are stacked and how deep in blocks.
struct MachineState {
    std::vector<int> operators;
    std::size_t depth = 0;
    int blockDepth = 0;

    friend bool operator==(const MachineState&, const MachineState&) = default;
};

// A step whose operand is a token index until the layout turns it into a
// step index.
constexpr bool isJump(PostfixStep::Kind kind)
{
    return kind == PostfixStep::JumpIfFalse || kind == PostfixStep::Jump || kind == PostfixStep::Goto;
}

// A token may be reached in more than one state (an if's branch that ends
// with a value meets the else's jump at the next ";"); each state gets its
// own copy of the token's code, up to this many copies per token on
// average, so that no list can make the program grow without bound.
constexpr std::size_t kMaxCopiesPerToken = 4;

// The evaluator's run over token kinds alone, recording what it does to the
// values instead of doing it. Each token is run once for each state in
// which a path reaches it; the pieces of code are then laid out so that a
// piece is followed by the one it falls through to wherever possible. Any
// path on which the run would throw or consult a value gives up: the
// evaluator then runs the list itself.
class Compiler {
public:
    explicit Compiler(const std::vector<TokenEntry>& tokens)
        : m_tokens(tokens), m_count(static_cast<int>(tokens.size())), m_nodesAt(tokens.size() + 1)
    {
    }

    bool run()
    {
        node(0, MachineState{});
        for (std::size_t index = 0; index < m_nodes.size(); ++index) {
            if (m_nodes.size() > kMaxCopiesPerToken * (m_tokens.size() + 1))
                return false;
            m_current = index;
            m_pc = m_nodes[index].pc;
            m_state = m_nodes[index].state;
            // Values stacked before this piece came from elsewhere.
            m_pushedBy.assign(m_state.depth, kNotALocal);
            if (!(m_pc == m_count ? finish() : token()))
                return false;
        }
        return true;
    }

    // The pieces of code in fall-through chains, jumps resolved.
    void layOut(std::vector<PostfixStep>& steps) const
    {
        std::vector<int> label(m_nodes.size(), -1);
        for (std::size_t first = 0; first < m_nodes.size(); ++first) {
            for (std::size_t index = first; label[index] < 0;) {
                const Node& piece = m_nodes[index];
                label[index] = static_cast<int>(steps.size());
                steps.insert(steps.end(), piece.code.begin(), piece.code.end());
                if (piece.pc == m_count) {
                    // The run ends here, which later pieces must not follow.
                    steps.push_back(PostfixStep{PostfixStep::Goto, piece.pc, kEnd, nullptr, 0, 0});
                    break;
                }
                if (piece.fall < 0)
                    break;
                const auto fall = static_cast<std::size_t>(piece.fall);
                if (label[fall] >= 0)
                    steps.push_back(PostfixStep{PostfixStep::Goto, piece.pc, piece.fall, nullptr, 0, 0});
                index = fall;
            }
        }
        if (!steps.empty() && steps.back().kind == PostfixStep::Goto && steps.back().operand == kEnd)
            steps.pop_back();
        const int end = static_cast<int>(steps.size());
        for (PostfixStep& step : steps) {
            if (isJump(step.kind))
                step.operand = step.operand == kEnd ? end : label[static_cast<std::size_t>(step.operand)];
        }
        // A jump to a Goto goes where the Goto goes. Every loop passes a
        // counted jump, so a chain of Gotos ends; the bound is only a guard.
        for (PostfixStep& step : steps) {
            for (std::size_t hop = 0; isJump(step.kind) && step.operand < end && hop < steps.size(); ++hop) {
                const PostfixStep& target = steps[static_cast<std::size_t>(step.operand)];
                if (target.kind != PostfixStep::Goto || &target == &step)
                    break;
                step.operand = target.operand;
            }
        }
    }

    std::size_t getMaxDepth() const { return m_maxDepth; }

private:
    // A jump's target before the layout: past the last step.
    static constexpr int kEnd = -1;

    // A token run in one state: its code, and the piece it falls through
    // to (-1 when it ends in a jump or the run ends).
    struct Node {
        int pc = 0;
        MachineState state;
        std::vector<PostfixStep> code;
        int fall = -1;
    };

    // The piece of the token for that state, made when new.
    int node(int pc, const MachineState& state)
    {
        std::vector<std::size_t>& copies = m_nodesAt[static_cast<std::size_t>(pc)];
        for (std::size_t index : copies) {
            if (m_nodes[index].state == state)
                return static_cast<int>(index);
        }
        copies.push_back(m_nodes.size());
        m_nodes.push_back(Node{pc, state, {}, -1});
        return static_cast<int>(m_nodes.size() - 1);
    }

    void emit(PostfixStep::Kind kind, int operand = 0, const ExprToken* token = nullptr, int operatorKind = 0)
    {
        m_nodes[m_current].code.push_back(PostfixStep{kind, m_pc, operand, token, operatorKind, 0});
    }

    void pushValue(PostfixStep::Kind kind, int operand)
    {
        emit(kind, operand);
        const std::vector<PostfixStep>& code = m_nodes[m_current].code;
        m_pushedBy.push_back(kind == PostfixStep::PushLocal ? static_cast<int>(code.size() - 1) : kNotALocal);
        ++m_state.depth;
        m_maxDepth = std::max(m_maxDepth, m_state.depth);
    }

    // The piece the run goes to next, in the current state; a target past
    // the end ends the run as the end does.
    int target(int pc) { return node(std::min(pc, m_count), m_state); }

    bool fallThrough()
    {
        const int next = target(m_pc + 1);
        m_nodes[m_current].fall = next;
        return true;
    }

    // The last step emitted jumps to the token at pc.
    bool jumpTo(int pc)
    {
        if (pc < 0)
            return false;
        const int next = target(pc);
        m_nodes[m_current].code.back().operand = next;
        return true;
    }

    bool token()
    {
        const TokenEntry& token = m_tokens[static_cast<std::size_t>(m_pc)];
        switch (token.kind) {
        case TokenKind::ValueToken:
        case TokenKind::IdentifierToken:
            pushValue(PostfixStep::Push, token.argument);
            return fallThrough();
        case TokenKind::LocalVariable:
            pushValue(PostfixStep::PushLocal, token.argument);
            return fallThrough();
        case TokenKind::LocalMember:
            pushValue(PostfixStep::PushLocalMember, token.argument);
            return fallThrough();
        case TokenKind::IfTest:
        case TokenKind::WhileTest: {
            if (m_state.operators.empty() || m_state.operators.back() != TokenKind::RightParenthesis)
                return false;
            while (!m_state.operators.empty()) {
                if (!reduce())
                    return false;
            }
            if (m_state.depth < 1)
                return false;
            readOnly(m_pushedBy.size() - 1);
            emit(PostfixStep::JumpIfFalse);
            --m_state.depth;
            m_pushedBy.pop_back();
            return jumpTo(token.argument) && fallThrough();
        }
        case TokenKind::Jump:
            if (!finish())
                return false;
            emit(PostfixStep::Jump);
            return jumpTo(token.argument);
        case TokenKind::BlockStart:
            if (!finish())
                return false;
            ++m_state.blockDepth;
            return fallThrough();
        case TokenKind::BlockEnd:
            if (!finish() || m_state.blockDepth < 1)
                return false;
            --m_state.blockDepth;
            return fallThrough();
        default:
            break;
        }
        // A ":" arrives like any operator but is only dropped or pushed.
        if (reductionOf(token.kind) == Reduction::None && token.kind != TokenKind::Conditional2)
            return false;
        // A value followed by "(" is a call through the value when the value
        // is not writable: only the run can tell.
        if (token.kind == TokenKind::LeftParenthesis && m_pc > 0 &&
            getPrecedenceClass(m_tokens[static_cast<std::size_t>(m_pc - 1)].kind) == PrecedenceClass::kValue)
            return false;
        return step(getPrecedenceClass(token.kind), token.kind) && fallThrough();
    }

    bool step(int incomingClass, int incomingKind)
    {
        std::vector<int>& operators = m_state.operators;
        for (;;) {
            const int topClass = operators.empty() ? PrecedenceClass::kStatement : getPrecedenceClass(operators.back());
            switch (getPrecedenceAction(topClass, incomingClass)) {
            case 0:
                operators.push_back(incomingKind);
                return true;
            case 1:
                if (operators.empty()) {
                    // Only a "?" starts against an empty stack.
                    if (incomingClass != PrecedenceClass::kConditional)
                        return false;
                    operators.push_back(incomingKind);
                    return true;
                }
                if (!reduce())
                    return false;
                continue;
            case 2:
                return finish();
            case 3:
                return true;
            default:
                return false;
            }
        }
    }

    // What takeOperands of the operator on top does.
    bool reduce()
    {
        std::vector<int>& operators = m_state.operators;
        const int kind = operators.back();
        switch (reductionOf(kind)) {
        case Reduction::Unary:
            return apply(kind, 1);
        case Reduction::Binary:
            return apply(kind, 2);
        case Reduction::Ternary:
            return apply(kind, 3);
        case Reduction::Comma:
            operators.pop_back();
            return true;
        case Reduction::RightParenthesis:
            if (operators.size() < 2)
                return false;
            operators.pop_back();
            while (!operators.empty() && getPrecedenceClass(operators.back()) != PrecedenceClass::kLeftParenthesis) {
                if (!reduce())
                    return false;
            }
            if (operators.empty())
                return false;
            operators.pop_back();
            return true;
        default:
            // A "(" reduced is a missing ")"; a ":" is never reduced alone;
            // statements are never pushed.
            return false;
        }
    }

    bool apply(int kind, std::size_t operands)
    {
        if (m_state.depth < operands)
            return false;
        m_state.operators.pop_back();
        const PostfixStep::Kind stepKind =
            operands == 1 ? PostfixStep::Apply1 : operands == 2 ? PostfixStep::Apply2 : PostfixStep::Apply3;
        for (std::size_t i = 0; i < operands; ++i) {
            if (onlyReads(kind, i))
                readOnly(m_pushedBy.size() - operands + i);
        }
        emit(stepKind, 0, getOperatorToken(kind), kind);
        m_state.depth -= operands - 1;
        m_pushedBy.resize(m_pushedBy.size() - operands);
        m_pushedBy.push_back(kNotALocal);
        return true;
    }

    // The value in that slot is only read: if this piece pushed it as a
    // local, the local's value will do.
    void readOnly(std::size_t slot)
    {
        const int step = m_pushedBy[slot];
        if (step != kNotALocal)
            m_nodes[m_current].code[static_cast<std::size_t>(step)].kind = PostfixStep::PushLocalValue;
    }

    bool finish()
    {
        while (!m_state.operators.empty()) {
            if (!reduce())
                return false;
        }
        // Two values left are stored one into the other when the first is
        // writable: only the run can tell.
        if (m_state.depth > 1)
            return false;
        if (m_state.depth == 1) {
            readOnly(0);
            emit(PostfixStep::Finish);
        }
        m_state.depth = 0;
        m_pushedBy.clear();
        return true;
    }

    const std::vector<TokenEntry>& m_tokens;
    const int m_count;
    std::vector<Node> m_nodes;
    // Per token (and the end): its pieces.
    std::vector<std::vector<std::size_t>> m_nodesAt;
    std::size_t m_current = 0;
    // Per stacked value: the step of this piece that pushed it as a local.
    static constexpr int kNotALocal = -1;
    std::vector<int> m_pushedBy;
    MachineState m_state;
    std::size_t m_maxDepth = 0;
    int m_pc = 0;
};

// Which steps a jump lands on; the end counts as one.
std::vector<bool> landingSteps(const std::vector<PostfixStep>& steps)
{
    std::vector<bool> landed(steps.size() + 1, false);
    for (const PostfixStep& step : steps) {
        if (isJump(step.kind))
            landed[static_cast<std::size_t>(step.operand)] = true;
    }
    return landed;
}

// A local pushed as a reference and taken, with nothing in between that
// could write a variable, by an operator that only reads, by the end of a
// statement or by a condition, is pushed as its value instead: the same
// value, read where the reference would have been read. Followed one
// stretch of steps at a time, from a step where no jump lands to the next.
void readLocalsByValue(std::vector<PostfixStep>& steps)
{
    const std::vector<bool> landed = landingSteps(steps);
    constexpr int kUnknown = -1;
    // Per value stacked in this stretch: the step that pushed it as a local
    // reference, or kUnknown.
    std::vector<int> pushedBy;
    const auto byValue = [&](std::size_t slot) {
        if (pushedBy[slot] != kUnknown)
            steps[static_cast<std::size_t>(pushedBy[slot])].kind = PostfixStep::PushLocalValue;
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (landed[i])
            pushedBy.clear();
        PostfixStep& step = steps[i];
        switch (step.kind) {
        case PostfixStep::PushLocal:
            pushedBy.push_back(static_cast<int>(i));
            break;
        case PostfixStep::Push:
        case PostfixStep::PushLocalValue:
        case PostfixStep::PushLocalMember:
            pushedBy.push_back(kUnknown);
            break;
        case PostfixStep::Apply1:
        case PostfixStep::Apply2:
        case PostfixStep::Apply3: {
            const std::size_t operands =
                step.kind == PostfixStep::Apply1 ? 1 : step.kind == PostfixStep::Apply2 ? 2 : 3;
            const std::size_t taken = std::min(operands, pushedBy.size());
            const std::size_t first = pushedBy.size() - taken;
            // An operator that reads every operand writes no variable.
            const bool reads = onlyReads(step.operatorKind, 0);
            for (std::size_t slot = first; reads && slot < pushedBy.size(); ++slot)
                byValue(slot);
            pushedBy.resize(first);
            if (!reads)
                std::fill(pushedBy.begin(), pushedBy.end(), kUnknown);
            pushedBy.push_back(kUnknown);
            break;
        }
        case PostfixStep::Finish:
            if (!pushedBy.empty())
                byValue(pushedBy.size() - 1);
            pushedBy.clear();
            break;
        case PostfixStep::JumpIfFalse:
            if (!pushedBy.empty()) {
                byValue(pushedBy.size() - 1);
                pushedBy.pop_back();
            }
            break;
        default:
            // After a jump only a landing goes on.
            pushedBy.clear();
            break;
        }
    }
}

// Joins a pushed operand with the two-operand operator that takes it next,
// and a local's value or reference with both, where no jump lands between
// them: fewer
// steps, and the operand is read where it lies instead of being copied to
// the stack. Operators that keep or hand on their second operand are left
// alone. The joined step keeps the operator's pc: all its tokens lie in one
// statement, so errors name the same one.
void joinOperands(std::vector<PostfixStep>& steps)
{
    const std::size_t count = steps.size();
    const std::vector<bool> landed = landingSteps(steps);
    const auto joinable = [&](std::size_t push, std::size_t apply) {
        return apply < count && steps[push].kind == PostfixStep::Push && steps[apply].kind == PostfixStep::Apply2 &&
               !landed[apply] && onlyReads(steps[apply].operatorKind, 1);
    };
    std::vector<int> moved(count + 1, 0);
    std::vector<PostfixStep> joined;
    joined.reserve(count);
    for (std::size_t i = 0; i < count;) {
        moved[i] = static_cast<int>(joined.size());
        const bool local = steps[i].kind == PostfixStep::PushLocalValue || steps[i].kind == PostfixStep::PushLocal;
        if (local && !landed[i + 1] && joinable(i + 1, i + 2)) {
            PostfixStep step = steps[i + 2];
            step.kind = steps[i].kind == PostfixStep::PushLocal ? PostfixStep::ReferenceWithOperand
                                                                 : PostfixStep::LocalWithOperand;
            step.local = steps[i].operand;
            step.operand = steps[i + 1].operand;
            moved[i + 1] = moved[i + 2] = moved[i];
            joined.push_back(step);
            i += 3;
        } else if (joinable(i, i + 1)) {
            PostfixStep step = steps[i + 1];
            step.kind = PostfixStep::ApplyOperand;
            step.operand = steps[i].operand;
            moved[i + 1] = moved[i];
            joined.push_back(step);
            i += 2;
        } else {
            joined.push_back(steps[i]);
            ++i;
        }
    }
    moved[count] = static_cast<int>(joined.size());
    for (PostfixStep& step : joined) {
        if (isJump(step.kind))
            step.operand = moved[static_cast<std::size_t>(step.operand)];
    }
    steps = std::move(joined);
}

// Whether errors at the two tokens name the same statement: no statement
// ends from the first up to the second.
bool sameStatement(const std::vector<TokenEntry>& tokens, int first, int second)
{
    if (first > second)
        return false;
    for (int pc = first; pc < second; ++pc) {
        if (tokens[static_cast<std::size_t>(pc)].kind == TokenKind::EndOfSegment)
            return false;
    }
    return true;
}

// Joins a two-operand step with the Finish or JumpIfFalse that follows it,
// where no jump lands on that and errors at both name the same statement:
// the joined step keeps the operator's pc.
void joinTails(std::vector<PostfixStep>& steps, const std::vector<TokenEntry>& tokens)
{
    const std::size_t count = steps.size();
    const std::vector<bool> landed = landingSteps(steps);
    const auto twoOperands = [](PostfixStep::Kind kind) {
        return kind == PostfixStep::Apply2 || kind == PostfixStep::ApplyOperand ||
               kind == PostfixStep::LocalWithOperand || kind == PostfixStep::ReferenceWithOperand;
    };
    std::vector<int> moved(count + 1, 0);
    std::vector<PostfixStep> joined;
    joined.reserve(count);
    for (std::size_t i = 0; i < count;) {
        moved[i] = static_cast<int>(joined.size());
        joined.push_back(steps[i]);
        if (i + 1 < count && twoOperands(steps[i].kind) && !landed[i + 1] &&
            sameStatement(tokens, steps[i].pc, steps[i + 1].pc)) {
            const PostfixStep& next = steps[i + 1];
            if (next.kind == PostfixStep::Finish) {
                joined.back().then = PostfixStep::ThenFinish;
            } else if (next.kind == PostfixStep::JumpIfFalse) {
                joined.back().then = PostfixStep::ThenJumpIfFalse;
                joined.back().target = next.operand;
            }
            if (joined.back().then != PostfixStep::Nothing) {
                moved[i + 1] = moved[i];
                i += 2;
                continue;
            }
        }
        ++i;
    }
    moved[count] = static_cast<int>(joined.size());
    for (PostfixStep& step : joined) {
        if (isJump(step.kind))
            step.operand = moved[static_cast<std::size_t>(step.operand)];
        if (step.then == PostfixStep::ThenJumpIfFalse)
            step.target = moved[static_cast<std::size_t>(step.target)];
    }
    steps = std::move(joined);
}

} // namespace

void PostfixProgram::compile(const std::vector<TokenEntry>& tokens)
{
    m_source = tokens;
    m_steps.clear();
    Compiler compiler(tokens);
    m_usable = compiler.run();
    if (m_usable) {
        compiler.layOut(m_steps);
        readLocalsByValue(m_steps);
        joinOperands(m_steps);
        joinTails(m_steps, tokens);
        m_realLane.compile(m_steps, tokens);
    } else {
        m_realLane = RealLane();
    }
    m_maxDepth = compiler.getMaxDepth();
    m_compiled = true;
}

} // namespace ExprParser
