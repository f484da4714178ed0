#pragma once

#include "base/expr/script/Expression.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValuePtr.h"
#include "behaviours/StateMachineTransition.h"
#include "scene/model/services/StateMachineInterface.h"

#include <string>
#include <utility>
#include <vector>

namespace QXData {
class State;
}

namespace StateMachine {

// The run-time form of a stored behaviour state: a hierarchical state
// machine whose code is compiled once and whose variables live in the
// state's own name table. Children and transitions are held by value in
// vectors reserved at their final size, so a built tree never moves and a
// tick allocates nothing of its own. The stored tree must outlive it.
class State : public SymbolSource, public StateMachineInterface {
public:
    static constexpr int kExclusive = 1;

    // Builds the tree below the stored state, leaving deactivated sub-states
    // out: inactive, without parent, code not yet compiled. Variables are
    // built without scope or name resolution; a repeated variable name
    // throws DuplicateNameException.
    explicit State(QXData::State& data);
    State(const State& other) = default;
    State& operator=(const State&) = delete;
    // Clears the links the stored state and its variables hold to this
    // state, when they still name it.
    ~State() override;

    // Once on the root, after the tree is in place: binds the stored
    // objects, builds the variables again against this scope, compiles the
    // code and builds the transitions, each pass over the whole tree before
    // the next.
    void initialize() override;
    // Active; the first initial transition that holds (exclusive) or every
    // child (parallel) is entered; then the Entry code runs.
    void enter() override;
    // One step down the active chain: transitions before During code, at
    // most one transition along each exclusive chain.
    void tick() override;
    // Inactive with all descendants; Exit code runs innermost first, only
    // for states that were active.
    void exit();
    // Exit, the transition's action, then its target's enter.
    void takeTransition(Transition& transition);
    void enterInitialState();
    // The child of exactly that stored name, or null; without the user
    // interface a miss prints a warning line.
    State* findChild(const std::string& name);
    State* findActiveChild();
    bool isActive() const { return m_isActive; }
    // Shows a recorded frame's active flag; runs no code.
    void setActive(bool active) { m_isActive = active; }

    int getType() const { return m_type; }
    State* getParentState() const { return m_parent; }
    QXData::State* getData() const { return m_data; }
    // The stored state goes away first: the link back is dropped.
    void forgetData() { m_data = nullptr; }
    std::vector<State>& getChildren() { return m_children; }
    std::vector<Transition>& getTransitions() { return m_transitions; }
    std::vector<Transition>& getInitialTransitions() { return m_initialTransitions; }
    // The live value of the variable, or null.
    ExprParser::ValuePtr* findVariable(const std::string& name);
    // The state's name table: names with their live values, sorted by name;
    // what the editor shows while the machine runs.
    using Variable = std::pair<std::string, ExprParser::ValuePtr>;
    const std::vector<Variable>& getVariables() const { return m_variables; }

    // Stored sub-states, by name.
    SymbolSource* getChildSymbol(const std::string& name) override;
    // A variable of this state as a writable proxy onto its live value;
    // otherwise the default lookup.
    ExprParser::ValuePtr getSymbol(const std::string& name) override;
    // The parent; null when climbing within scope out of a file-reference
    // state.
    SymbolSource* getParent(bool withinScope) override;
    const std::string& getName() override;
    // The stored state's aliases: the top state's "$character" reaches the
    // event's character from code anywhere in the machine.
    Aliases* getAliases() override;

private:
    void bind();
    void resetVariables();
    void compileCode();
    void buildTransitions();
    void clearDataLinks();

    int m_type;
    bool m_isActive = false;
    ExprParser::Expression m_entryCode;
    ExprParser::Expression m_duringCode;
    ExprParser::Expression m_exitCode;
    std::vector<Transition> m_transitions;
    std::vector<Transition> m_initialTransitions;
    std::vector<State> m_children;
    State* m_parent = nullptr;
    QXData::State* m_data;
    // Sorted by name; never resized after construction.
    std::vector<Variable> m_variables;
};

} // namespace StateMachine
