#pragma once

#include "base/expr/script/Expression.h"

namespace QXData {
class Transition;
}

namespace StateMachine {

class State;

// The run-time form of a stored transition: its condition and action
// compiled once against the state that owns it, and its target resolved to
// a run-time state. Held by value in its state's vectors.
class Transition {
public:
    // Unresolved and not compiled; links nothing yet.
    explicit Transition(QXData::Transition* data);
    Transition(const Transition& other) = default;
    Transition& operator=(const Transition&) = delete;
    // Clears the stored transition's link when it still names this object.
    ~Transition();

    // Condition (the text "true", without scope, when the stored one is
    // empty) as one expression; action as code; both against owner.
    void compile(State& owner);
    // False at once while the target is unresolved (the condition is not
    // run and the stored result keeps its value); otherwise the condition's
    // value, which the stored transition records as its last result.
    bool evaluate();
    void runAction();

    State* getTarget() const { return m_target; }
    void setTarget(State* target) { m_target = target; }
    QXData::Transition* getData() const { return m_data; }
    // The stored transition goes away first: the link back is dropped.
    void forgetData() { m_data = nullptr; }
    // Gives the stored transition its run-time link to this object.
    void linkData();

private:
    ExprParser::Expression m_condition;
    ExprParser::Expression m_action;
    State* m_target = nullptr;
    QXData::Transition* m_data;
};

} // namespace StateMachine
