/*
 * Runs a hierarchical state machine built from a tree of stored states. Construction copies the
 * shape and the variable names; initialize then works through the tree in separate passes, so that
 * names and transition targets resolve against finished parents and siblings. After that, enter
 * activates a path of states, and each tick walks down that path, running code or handing over to
 * a sibling through takeTransition. Run-time and stored states point at each other, so those links
 * are cleared on destruction.
 */
#include "behaviours/StateMachineState.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/util/UserInterfaceFlag.h"
#include "base/expr/values/ValuePtrData.h"
#include "behaviours/State.h"

#include <algorithm>

namespace StateMachine {

namespace {

const char* const kVariableKind = "Variable";

// Code compiled from empty text holds no tokens: it does nothing.
void runCode(ExprParser::Expression& code)
{
    if (!code.tokens.empty())
        code.evaluate();
}

void compileCode(ExprParser::Expression& code, const std::string& text, SymbolSource* scope)
{
    code.setExpression(text, scope, true, true, nullptr, true);
}

template <typename Table>
auto findByName(Table& table, const std::string& name)
{
    // The binary search relies on the order the constructor keeps when it inserts; an entry out of
    // order could be missed.
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [](const auto& entry, const std::string& key) { return entry.first < key; });
    return (it != table.end() && it->first == name) ? it : table.end();
}

} // namespace

State::State(QXData::State& data) : m_type(data.getDecomposition()), m_data(&data)
{
    // Inserting at the lower bound keeps the table sorted: with "b" present, "a" gets the first
    // position and ends up in front.
    m_variables.reserve(data.getVariables().size());
    for (const auto& variable : data.getVariables()) {
        const std::string& name = variable->getName();
        auto it = std::lower_bound(m_variables.begin(), m_variables.end(), name,
                                   [](const Variable& entry, const std::string& key) { return entry.first < key; });
        if (it != m_variables.end() && it->first == name)
            throw DuplicateNameException(kVariableKind, name);
        // A first value without scope, as parents are not linked yet; resetVariables replaces it.
        ExprParser::ValuePtr value;
        variable->createValue(value, nullptr, false);
        m_variables.insert(it, Variable(name, std::move(value)));
    }
    // Room for deactivated sub-states is reserved too, so the vector cannot reallocate while
    // children are added.
    m_children.reserve(data.getSubStates().size());
    for (QXData::State& subState : data.getSubStates())
        if (!subState.isDeactivated())
            m_children.emplace_back(subState);
}

State::~State()
{
    clearDataLinks();
}

void State::clearDataLinks()
{
    if (!m_data)
        return;
    // Links are compared by address, so destroying a copy of this state leaves alone the links
    // that name the original.
    for (const auto& variable : m_data->getVariables()) {
        ExprParser::ValuePtr* live = variable->getLiveValue();
        for (Variable& entry : m_variables)
            if (live == &entry.second)
                variable->setLiveValue(nullptr);
    }
    if (m_data->getRuntimeState() == this)
        m_data->setRuntimeState(nullptr);
}

void State::initialize()
{
    // Parent links come first, because building values and compiling code use this state as scope,
    // and lookups climb through getParent. Transitions come last, as they find their siblings
    // through the parent.
    bind();
    resetVariables();
    compileCode();
    buildTransitions();
}

void State::bind()
{
    m_isActive = false;
    m_data->setRuntimeState(this);
    for (const auto& variable : m_data->getVariables()) {
        ExprParser::ValuePtr* live = findVariable(variable->getName());
        // Reached when the stored state has gained or renamed a variable since this state was
        // constructed.
        if (!live)
            throw NotFoundException(kVariableKind, variable->getName());
        variable->setLiveValue(live);
    }
    for (State& child : m_children) {
        child.m_isActive = false;
        child.m_parent = this;
    }
    for (State& child : m_children)
        child.bind();
}

void State::resetVariables()
{
    // The new value is moved into the existing entry, so the address bind gave to the stored
    // variable stays valid. The lookup needs no null check, since bind has already found each
    // name.
    for (const auto& variable : m_data->getVariables()) {
        ExprParser::ValuePtr value;
        variable->createValue(value, this, true);
        *findVariable(variable->getName()) = std::move(value);
    }
    for (State& child : m_children)
        child.resetVariables();
}

void State::compileCode()
{
    // The qualifier is needed: inside the class, the member compileCode hides the free function.
    StateMachine::compileCode(m_entryCode, m_data->getEntryCode(), this);
    StateMachine::compileCode(m_duringCode, m_data->getDuringCode(), this);
    StateMachine::compileCode(m_exitCode, m_data->getExitCode(), this);
    for (State& child : m_children)
        child.compileCode();
}

void State::buildTransitions()
{
    const auto build = [this](std::list<QXData::Transition>& stored, std::vector<Transition>& built) {
        built.clear();
        built.reserve(stored.size());
        for (QXData::Transition& transition : stored) {
            // A stored transition with an end missing gets no run-time counterpart.
            if (!transition.getSource() || !transition.getTarget())
                continue;
            built.emplace_back(&transition);
            built.back().compile(*this);
        }
    };
    build(m_data->getTransitions(), m_transitions);
    build(m_data->getInitialTransitions(), m_initialTransitions);
    // A root's own transitions lead nowhere: it has no siblings.
    if (m_parent)
        for (Transition& transition : m_transitions)
            transition.setTarget(m_parent->findChild(transition.getData()->getResultantStateID()));
    for (Transition& transition : m_initialTransitions)
        transition.setTarget(findChild(transition.getData()->getResultantStateID()));
    for (State& child : m_children)
        child.buildTransitions();
    for (Transition& transition : m_initialTransitions)
        transition.linkData();
    for (Transition& transition : m_transitions)
        transition.linkData();
}

State* State::findChild(const std::string& name)
{
    // Compares the stored state's current name, so a rename is seen at the next lookup.
    for (State& child : m_children)
        if (child.m_data && child.m_data->getName() == name)
            return &child;
    if (!UserInterfaceFlag::isSet())
        printConsoleLine("WARNING: Init Transition failed: State [" + name + "] could not be found (it may be disabled).");
    return nullptr;
}

State* State::findActiveChild()
{
    for (State& child : m_children)
        if (child.m_isActive)
            return &child;
    return nullptr;
}

ExprParser::ValuePtr* State::findVariable(const std::string& name)
{
    auto it = findByName(m_variables, name);
    return it == m_variables.end() ? nullptr : &it->second;
}

void State::enter()
{
    m_isActive = true;
    if (m_type == kExclusive)
        enterInitialState();
    else
        for (State& child : m_children)
            child.enter();
    // After the children: Entry code runs innermost first.
    runCode(m_entryCode);
}

void State::enterInitialState()
{
    // Stored order decides when several conditions hold. If none holds, no child is entered, and
    // tick stops at this state after its During code.
    for (Transition& transition : m_initialTransitions)
        if (transition.evaluate()) {
            transition.runAction();
            transition.getTarget()->enter();
            return;
        }
}

void State::tick()
{
    // A loop down each exclusive chain; a parallel state starts one chain
    // per child.
    State* state = this;
    for (;;) {
        // Children of a parallel state skip their own transitions. Suppose root, A and A1 are
        // active and exclusive, and A's transition to B holds: root's During code runs, A is
        // exited and B entered, and the tick ends. A1 is not ticked, and B's During code waits for
        // the next tick.
        if (state->m_parent && state->m_parent->m_type == kExclusive)
            for (Transition& transition : state->m_transitions)
                if (transition.evaluate()) {
                    state->takeTransition(transition);
                    return;
                }
        runCode(state->m_duringCode);
        if (state->m_type != kExclusive) {
            for (State& child : state->m_children)
                child.tick();
            return;
        }
        state = state->findActiveChild();
        if (!state)
            return;
    }
}

void State::exit()
{
    // Remembered because the flag is cleared before the children exit. The recursion also visits
    // inactive children, whose Exit code this check holds back.
    const bool wasActive = m_isActive;
    m_isActive = false;
    for (State& child : m_children)
        child.exit();
    if (wasActive)
        runCode(m_exitCode);
}

void State::takeTransition(Transition& transition)
{
    // Exiting first also lets a transition back to the same state work: it is left completely,
    // then entered again.
    exit();
    transition.runAction();
    transition.getTarget()->enter();
}

SymbolSource* State::getChildSymbol(const std::string& name)
{
    return m_data ? m_data->getChildSymbol(name) : nullptr;
}

ExprParser::ValuePtr State::getSymbol(const std::string& name)
{
    // The proxy refers to the table entry itself, so an assignment in code changes the value that
    // the stored variable's live link shows.
    if (ExprParser::ValuePtr* live = findVariable(name))
        return ExprParser::ValuePtr::proxy(*live);
    return SymbolSource::getSymbol(name);
}

SymbolSource* State::getParent(bool withinScope)
{
    if (withinScope && m_data && m_data->isFileReference())
        return nullptr;
    return m_parent;
}

const std::string& State::getName()
{
    // After forgetData there is no stored name, so the base class answers.
    return m_data ? m_data->getName() : SymbolSource::getName();
}

SymbolSource::Aliases* State::getAliases()
{
    return m_data ? m_data->getAliases() : nullptr;
}

} // namespace StateMachine
