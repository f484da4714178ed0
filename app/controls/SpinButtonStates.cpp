/*
 * Turns presses, moves, releases and timer ticks into up and down steps on the model. The machine
 * owns the four states and passes each event to the current one, which works through the host and
 * the model and asks the machine when to switch. A switch runs the old state's exit() before the
 * new one's enter(). The machine also keeps the press point, from which a drag takes its
 * direction.
 */
#include "app/controls/SpinButtonStates.h"

#include "app/controls/SpinButtonModel.h"

namespace SpinButtonStates {

SpinButtonState::SpinButtonState(SpinButtonModel& model, SpinButtonHost& view, StateMachine& machine)
    : m_model(model), m_view(view), m_machine(machine)
{
}

// With a client height of 25 the split is at 12, so a press at y 11 goes up and one at y 12 goes
// down.
void WaitState::onLButtonDown(ClientPoint point)
{
    // The middle line belongs to the lower half.
    m_machine.setState(point.y >= m_view.clientHeight() / 2 ? kClickedDownState : kClickedUpState);
}

ClickedState::ClickedState(SpinButtonModel& model, SpinButtonHost& view, StateMachine& machine, bool up)
    : SpinButtonState(model, view, machine), m_up(up)
{
}

void ClickedState::step()
{
    if (m_up)
        m_model.spinUp(m_view.controlId());
    else
        m_model.spinDown(m_view.controlId());
}

// The press itself makes no step: a held button gives its first after the 400 ms delay plus one 50
// ms repeat interval.
void ClickedState::enter()
{
    m_view.startTimer(kHoldTimerId, kHoldDelayMs);
}

void ClickedState::exit()
{
    m_view.stopTimer(kHoldTimerId);
    m_view.stopTimer(kRepeatTimerId);
}

void ClickedState::onTimer(unsigned timerId)
{
    if (timerId == kHoldTimerId) {
        m_view.stopTimer(kHoldTimerId);
        m_view.startTimer(kRepeatTimerId, kRepeatIntervalMs);
    } else if (timerId == kRepeatTimerId) {
        step();
    }
}

// The release steps even after repeats have run, so a hold with five ticks gives six steps.
void ClickedState::onLButtonUp(ClientPoint)
{
    step();
    m_model.spinEnded(m_view.controlId());
    m_machine.setState(kWaitState);
}

// This first move makes no step; spinEnded() is left to the drag's own release.
void ClickedState::onMouseMove(ClientPoint)
{
    m_machine.setState(kDragSpinState);
}

void DragSpinState::enter()
{
    m_savedPointer = m_view.eventPointerPosition();
    m_skip = false;
    m_view.hidePointer();
    m_view.captureMouse();
}

void DragSpinState::onLButtonUp(ClientPoint)
{
    // Moved back while still hidden, so the pointer reappears in place without a visible jump.
    m_view.warpPointer(m_savedPointer);
    m_view.showPointer();
    m_view.releaseMouse();
    m_skip = false;
    m_model.spinEnded(m_view.controlId());
    m_machine.setState(kWaitState);
}

void DragSpinState::onMouseMove(ClientPoint point)
{
    if (m_skip) {
        m_skip = false;
        return;
    }
    const int pressY = m_machine.pressPoint().y;
    // The distance does not count: after a press at y 10, moves to y 11 and y 40 are both one step
    // down, and y 10 gives none.
    if (point.y > pressY)
        m_model.spinDown(m_view.controlId());
    else if (point.y < pressY)
        m_model.spinUp(m_view.controlId());
    // Only a pointer that really moved sends the move to swallow; where the
    // platform will not place it, every movement stays a step.
    m_skip = m_view.warpPointer(m_savedPointer);
}

StateMachine::StateMachine(SpinButtonModel& model, SpinButtonHost& view)
{
    // The order must match the state indices, because setState() uses the index directly as a
    // subscript.
    m_states.push_back(std::make_unique<WaitState>(model, view, *this));
    m_states.push_back(std::make_unique<ClickedUpState>(model, view, *this));
    m_states.push_back(std::make_unique<ClickedDownState>(model, view, *this));
    m_states.push_back(std::make_unique<DragSpinState>(model, view, *this));
}

void StateMachine::setState(int index)
{
    m_states[static_cast<std::size_t>(m_currentIndex)]->exit();
    m_currentIndex = index;
    m_states[static_cast<std::size_t>(m_currentIndex)]->enter();
}

void StateMachine::onLButtonDown(ClientPoint point)
{
    m_pressPoint = point;
    m_lastPoint = point;
    m_states[static_cast<std::size_t>(m_currentIndex)]->onLButtonDown(point);
}

void StateMachine::onLButtonUp(ClientPoint point)
{
    m_states[static_cast<std::size_t>(m_currentIndex)]->onLButtonUp(point);
}

void StateMachine::onMouseMove(ClientPoint point)
{
    // Drops a move that changes nothing, so that a press followed by such an event stays a click
    // instead of becoming a drag.
    if (point.x == m_lastPoint.x && point.y == m_lastPoint.y)
        return;
    m_lastPoint = point;
    m_states[static_cast<std::size_t>(m_currentIndex)]->onMouseMove(point);
}

void StateMachine::onTimer(unsigned timerId)
{
    m_states[static_cast<std::size_t>(m_currentIndex)]->onTimer(timerId);
}

} // namespace SpinButtonStates
