/*
 * Runs one stored transition: compile turns its condition and action texts into expressions,
 * evaluate tests the condition and runAction carries out the action. The stored and the run-time
 * object point at each other: linkData sets the link back, and whichever is destroyed first clears
 * the other's pointer.
 */
#include "behaviours/StateMachineTransition.h"

#include "base/expr/values/ValuePtrType.h"
#include "behaviours/StateMachineState.h"
#include "behaviours/Transition.h"

namespace StateMachine {

namespace {

// An empty condition always holds.
const char* const kAlwaysTrue = "true";

} // namespace

Transition::Transition(QXData::Transition* data) : m_data(data) {}

Transition::~Transition()
{
    // Copies share the stored transition, so a copy that is not the linked one must leave the link
    // alone.
    if (m_data && m_data->getRuntimeTransition() == this)
        m_data->setRuntimeTransition(nullptr);
}

void Transition::compile(State& owner)
{
    // Conditions are one expression, empty text refused; actions are code,
    // where empty text does nothing.
    if (m_data->getCondition().empty())
        m_condition.setExpression(kAlwaysTrue, nullptr, false, false, nullptr, true);
    else
        m_condition.setExpression(m_data->getCondition(), &owner, false, false, nullptr, true);
    m_action.setExpression(m_data->getAction(), &owner, true, true, nullptr, true);
}

bool Transition::evaluate()
{
    if (!m_target)
        return false;
    m_condition.evaluate();
    const bool result = m_condition.result.getType()->getBool(m_condition.result);
    if (m_data)
        m_data->setLastResult(result);
    return result;
}

void Transition::runAction()
{
    if (!m_action.tokens.empty())
        m_action.evaluate();
}

void Transition::linkData()
{
    if (m_data)
        m_data->setRuntimeTransition(this);
}

} // namespace StateMachine
