#include "base/expr/script/PostfixProgram.h"

#include "base/expr/script/ExprToken.h"
#include "base/expr/script/PrecedenceActions.h"
#include "base/expr/script/TokenKind.h"

#include <algorithm>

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
        return Reduction::Binary;
    case VectorConstructor:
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

// The evaluator's run over token kinds alone, recording what it does to
// the values instead of doing it. Any path on which the run would throw or
// consult a value gives up: the evaluator then runs the list itself.
class Compiler {
public:
    explicit Compiler(std::vector<PostfixStep>& steps) : m_steps(steps) {}

    bool run(const std::vector<TokenEntry>& tokens)
    {
        const int count = static_cast<int>(tokens.size());
        for (m_pc = 0; m_pc < count; ++m_pc) {
            const TokenEntry& token = tokens[static_cast<std::size_t>(m_pc)];
            if (token.kind == TokenKind::ValueToken || token.kind == TokenKind::IdentifierToken) {
                push(PostfixStep{PostfixStep::Push, m_pc, token.argument, nullptr});
                ++m_depth;
                m_maxDepth = std::max(m_maxDepth, m_depth);
                continue;
            }
            if (reductionOf(token.kind) == Reduction::None)
                return false;
            // A value followed by "(" is a call through the value when the
            // value is not writable: only the run can tell.
            if (token.kind == TokenKind::LeftParenthesis && m_pc > 0 &&
                getPrecedenceClass(tokens[static_cast<std::size_t>(m_pc - 1)].kind) == PrecedenceClass::Value)
                return false;
            if (!step(getPrecedenceClass(token.kind), token.kind))
                return false;
        }
        return finish();
    }

    std::size_t getMaxDepth() const { return m_maxDepth; }

private:
    void push(const PostfixStep& step) { m_steps.push_back(step); }

    bool step(int incomingClass, int incomingKind)
    {
        for (;;) {
            const int topClass = m_operators.empty() ? PrecedenceClass::Statement
                                                     : getPrecedenceClass(m_operators.back());
            switch (getPrecedenceAction(topClass, incomingClass)) {
            case 0:
                m_operators.push_back(incomingKind);
                return true;
            case 1:
                if (m_operators.empty())
                    return false;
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
        const int kind = m_operators.back();
        switch (reductionOf(kind)) {
        case Reduction::Unary:
            return apply(kind, 1);
        case Reduction::Binary:
            return apply(kind, 2);
        case Reduction::Ternary:
            return apply(kind, 3);
        case Reduction::Comma:
            m_operators.pop_back();
            return true;
        case Reduction::RightParenthesis:
            if (m_operators.size() < 2)
                return false;
            m_operators.pop_back();
            while (!m_operators.empty() && getPrecedenceClass(m_operators.back()) != PrecedenceClass::LeftParenthesis) {
                if (!reduce())
                    return false;
            }
            if (m_operators.empty())
                return false;
            m_operators.pop_back();
            return true;
        default:
            // A "(" reduced is a missing ")"; statements are never pushed.
            return false;
        }
    }

    bool apply(int kind, std::size_t operands)
    {
        if (m_depth < operands)
            return false;
        m_operators.pop_back();
        const PostfixStep::Kind stepKind =
            operands == 1 ? PostfixStep::Apply1 : operands == 2 ? PostfixStep::Apply2 : PostfixStep::Apply3;
        push(PostfixStep{stepKind, m_pc, 0, getOperatorToken(kind)});
        m_depth -= operands - 1;
        return true;
    }

    bool finish()
    {
        while (!m_operators.empty()) {
            if (!reduce())
                return false;
        }
        // Two values left are stored one into the other when the first is
        // writable: only the run can tell.
        if (m_depth > 1)
            return false;
        push(PostfixStep{PostfixStep::Finish, m_pc, 0, nullptr});
        m_depth = 0;
        return true;
    }

    std::vector<PostfixStep>& m_steps;
    std::vector<int> m_operators;
    std::size_t m_depth = 0;
    std::size_t m_maxDepth = 0;
    int m_pc = 0;
};

} // namespace

void PostfixProgram::compile(const std::vector<TokenEntry>& tokens)
{
    m_source = tokens;
    m_steps.clear();
    Compiler compiler(m_steps);
    m_usable = compiler.run(tokens);
    m_maxDepth = compiler.getMaxDepth();
    if (!m_usable)
        m_steps.clear();
    m_compiled = true;
}

} // namespace ExprParser
