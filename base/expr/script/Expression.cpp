/*
 * Turns expression text into a token list with operands, runs it and keeps the value in result.
 * Parsing fills the tokens, operands and local prototypes; evaluation answers a single value token
 * directly and hands longer lists to an Evaluator, through a compiled program where that is
 * allowed and available. Parser lists and run stacks are shared per thread behind busy flags, so
 * nested work falls back to other storage. Operands of LocalMember tokens get special handling
 * when an expression is copied, overwritten or destroyed.
 */
#include "base/expr/script/Expression.h"

#include "base/expr/script/Evaluator.h"
#include "base/expr/script/ExpressionException.h"
#include "base/expr/script/ExpressionParser.h"
#include "base/expr/script/ParseException.h"
#include "base/expr/script/PostfixProgram.h"
#include "base/expr/script/TokenKind.h"

#include <cstddef>
#include <utility>

namespace ExprParser {

namespace {

// The outermost parse of each thread reuses these; a parse started inside
// it uses its own. Per thread, as two threads may compile at once.
thread_local BlockStack sharedBlockStack;
thread_local LocalNameTable sharedLocalNames;
thread_local bool sharedListsBusy = false;

// Keeps the operands in order, so the tokens' argument indexes fit the copy too. An operand named
// by a LocalMember token has its type and payload words carried over as they are, bypassing
// ValuePtr's copy constructor. With three operands and one LocalMember token whose argument is 2,
// the first two are copied normally and the third by its words.
std::vector<ValuePtr> copyOperands(const std::vector<TokenEntry>& tokens, const std::vector<ValuePtr>& operands)
{
    std::vector<bool> wordForWord(operands.size(), false);
    for (const TokenEntry& token : tokens) {
        if (token.kind == TokenKind::LocalMember && token.argument >= 0 &&
            static_cast<size_t>(token.argument) < operands.size())
            wordForWord[static_cast<size_t>(token.argument)] = true;
    }
    std::vector<ValuePtr> copy;
    copy.reserve(operands.size());
    for (size_t i = 0; i < operands.size(); ++i) {
        if (wordForWord[i]) {
            ValuePtr raw;
            raw.setTypeWord(operands[i].getType());
            raw.setPayloadWord(operands[i].getPayloadWord());
            copy.push_back(std::move(raw));
        } else {
            copy.push_back(operands[i]);
        }
    }
    return copy;
}

// Stacks of one run, reused so that after warm-up a run allocates only what
// its values need. The outermost run of each thread and the one nested in it
// each have a set of that thread; deeper runs make their own.
struct StackSet {
    OperatorStack operators;
    ValueStack values;
    std::vector<ValuePtr> locals;
    bool busy = false;
};

StackSet& sharedStackSet(int index)
{
    thread_local StackSet sets[2];
    return sets[index];
}

// Takes the first set not marked busy. With sets 0 and 1 both in use, a third nested run gets
// m_own, which goes away with the lease.
class StackSetLease {
public:
    StackSetLease()
    {
        for (int i = 0; i < 2 && m_set == nullptr; ++i) {
            if (!sharedStackSet(i).busy)
                m_set = &sharedStackSet(i);
        }
        if (m_set == nullptr)
            m_set = &m_own;
        m_set->busy = true;
    }
    ~StackSetLease()
    {
        // Values of a failed run are released now rather than held by the
        // shared set until its next use.
        m_set->values.clear();
        m_set->locals.clear();
        m_set->operators.clear();
        // Cleared last, so a run started while the values are being released cannot take this set
        // half emptied.
        m_set->busy = false;
    }
    // m_set may point at this object's own m_own, and two leases on one set would both release it.
    StackSetLease(const StackSetLease&) = delete;
    StackSetLease& operator=(const StackSetLease&) = delete;

    StackSet& get() { return *m_set; }

private:
    StackSet m_own;
    StackSet* m_set = nullptr;
};

[[noreturn]] void throwInvalidSyntax(const Expression& expression)
{
    throw ExpressionException(getErrorPrefix(expression.owner) + " '" + expression.text + "': " +
                              getErrorMessage(ErrorCode::kInvalidSyntax));
}

} // namespace

Expression::Expression() = default;

Expression::Expression(const std::string& text_, SymbolSource* owner_, bool allowAssign_, SymbolSource* extraSource)
{
    setExpression(text_, owner_, allowAssign_, false, extraSource, true);
}

// m_program is left null here; getProgram compiles one for the copy when it is first needed.
Expression::Expression(const Expression& other)
    : text(other.text), owner(other.owner), allowAssign(other.allowAssign), tokens(other.tokens),
      operands(copyOperands(other.tokens, other.operands)), localPrototypes(other.localPrototypes),
      result(other.result)
{
}

Expression::Expression(Expression&& other) noexcept
    : text(std::move(other.text)), owner(other.owner), allowAssign(other.allowAssign),
      tokens(std::move(other.tokens)), operands(std::move(other.operands)),
      localPrototypes(std::move(other.localPrototypes)), result(std::move(other.result)),
      m_program(std::move(other.m_program))
{
    // A moved-from vector has unspecified contents, and the destructor still passes both lists to
    // detachLocalMemberOperands, so they are emptied together.
    other.tokens.clear();
    other.operands.clear();
}

Expression& Expression::operator=(const Expression& other)
{
    // The copy is complete before this object changes, so a copy that throws leaves it as it was.
    if (&other != this)
        *this = Expression(other);
    return *this;
}

Expression& Expression::operator=(Expression&& other) noexcept
{
    if (&other == this)
        return *this;
    // Needs the old tokens and operands together, so it must come before the moves below replace
    // them.
    detachLocalMemberOperands(tokens, operands);
    text = std::move(other.text);
    owner = other.owner;
    allowAssign = other.allowAssign;
    tokens = std::move(other.tokens);
    operands = std::move(other.operands);
    localPrototypes = std::move(other.localPrototypes);
    result = std::move(other.result);
    m_program = std::move(other.m_program);
    other.tokens.clear();
    other.operands.clear();
    return *this;
}

Expression::~Expression()
{
    detachLocalMemberOperands(tokens, operands);
}

bool Expression::setExpression(const std::string& text_, SymbolSource* owner_, bool allowAssign_, bool allowEmpty,
                               SymbolSource* extraSource, bool resolveNames)
{
    text = text_;
    owner = owner_;
    allowAssign = allowAssign_;
    result = ValuePtr();
    localPrototypes.clear();

    BlockStack ownBlockStack;
    LocalNameTable ownLocalNames;
    const bool useShared = !sharedListsBusy;
    BlockStack& blockStack = useShared ? sharedBlockStack : ownBlockStack;
    LocalNameTable& localNames = useShared ? sharedLocalNames : ownLocalNames;
    if (useShared)
        sharedListsBusy = true;
    localNames.clear();
    // Frees the lists even when parsing throws; otherwise later parses on this thread would never
    // get them again.
    struct Release {
        bool shared;
        ~Release()
        {
            if (shared)
                sharedListsBusy = false;
        }
    } release{useShared};

    ExpressionParser parser(&blockStack, text.c_str(), owner, allowAssign, allowEmpty, extraSource, resolveNames,
                            &tokens, &operands, &localNames, &localPrototypes, nullptr, nullptr, nullptr);
    return parser.parse();
}

void Expression::evaluate()
{
    evaluate(true);
}

void Expression::evaluateReference()
{
    evaluate(false);
}

const PostfixProgram& Expression::getProgram()
{
    if (!m_program)
        m_program = std::make_unique<PostfixProgram>();
    // setExpression does not reset m_program, so a program made from an older token list is
    // noticed here and compiled again.
    if (!m_program->isCompiledFrom(tokens))
        m_program->compile(tokens);
    return *m_program;
}

bool Expression::runsCompiled()
{
    return tokens.size() > 1 && getProgram().isCompiled();
}

void Expression::evaluate(bool allowCompiled)
{
    if (tokens.empty())
        throwInvalidSyntax(*this);
    if (tokens.size() == 1) {
        const TokenEntry& token = tokens.front();
        if (getPrecedenceClass(token.kind) != PrecedenceClass::kValue || token.kind == TokenKind::LocalVariable)
            throwInvalidSyntax(*this);
        // Fetched into a local first, so that a throwing getValue or an index outside operands
        // leaves the previous result in place.
        ValuePtr value;
        operands.at(static_cast<std::size_t>(token.argument)).getValue(value);
        result = std::move(value);
        return;
    }
    // Declared before the evaluator, which refers to these stacks and so has to be destroyed
    // first.
    StackSetLease lease;
    StackSet& set = lease.get();
    Evaluator evaluator(*this, set.operators, set.values, set.locals);
    // runsCompiled goes through getProgram, so m_program is set and matches tokens by the time it
    // is dereferenced.
    if (allowCompiled && runsCompiled())
        evaluator.run(*m_program);
    else
        evaluator.run();
}

ValuePtr evaluateText(const std::string& text, SymbolSource* owner, bool allowAssign)
{
    Expression expression(text, owner, allowAssign, nullptr);
    expression.evaluate();
    return expression.result;
}

} // namespace ExprParser
