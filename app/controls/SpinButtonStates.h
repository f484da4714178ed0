#pragma once

#include "app/controls/ClientPoint.h"
#include "app/controls/SpinButtonHost.h"

#include <memory>
#include <vector>

class SpinButtonModel;

// The spin button's behaviour: wait, clicked up, clicked down and drag.
namespace SpinButtonStates {

// The timers the states set on the host's window.
inline constexpr unsigned kHoldTimerId = 2;
inline constexpr unsigned kRepeatTimerId = 3;
inline constexpr int kHoldDelayMs = 400;
inline constexpr int kRepeatIntervalMs = 50;

// The states by index.
inline constexpr int kWaitState = 0;
inline constexpr int kClickedUpState = 1;
inline constexpr int kClickedDownState = 2;
inline constexpr int kDragSpinState = 3;

class StateMachine;

class SpinButtonState {
public:
    SpinButtonState(SpinButtonModel& model, SpinButtonHost& view, StateMachine& machine);
    virtual ~SpinButtonState() = default;
    SpinButtonState(const SpinButtonState&) = delete;
    SpinButtonState& operator=(const SpinButtonState&) = delete;

    virtual void enter() {}
    virtual void exit() {}
    virtual void onTimer(unsigned /*timerId*/) {}
    virtual void onLButtonDown(ClientPoint /*point*/) {}
    virtual void onLButtonUp(ClientPoint /*point*/) {}
    virtual void onMouseMove(ClientPoint /*point*/) {}

protected:
    SpinButtonModel& m_model;
    SpinButtonHost& m_view;
    StateMachine& m_machine;
};

class WaitState : public SpinButtonState {
public:
    using SpinButtonState::SpinButtonState;
    void onLButtonDown(ClientPoint point) override;
};

// A press on one half: one step on release, or repeated steps while held,
// or a drag once the pointer moves.
class ClickedState : public SpinButtonState {
public:
    ClickedState(SpinButtonModel& model, SpinButtonHost& view, StateMachine& machine, bool up);
    void enter() override;
    void exit() override;
    void onTimer(unsigned timerId) override;
    void onLButtonUp(ClientPoint point) override;
    void onMouseMove(ClientPoint point) override;

private:
    void step();
    bool m_up;
};

class ClickedUpState : public ClickedState {
public:
    ClickedUpState(SpinButtonModel& model, SpinButtonHost& view, StateMachine& machine)
        : ClickedState(model, view, machine, true)
    {
    }
};

class ClickedDownState : public ClickedState {
public:
    ClickedDownState(SpinButtonModel& model, SpinButtonHost& view, StateMachine& machine)
        : ClickedState(model, view, machine, false)
    {
    }
};

// Every movement while the button is held is a step; the pointer is hidden
// and put back where the drag began.
class DragSpinState : public SpinButtonState {
public:
    using SpinButtonState::SpinButtonState;
    void enter() override;
    void onLButtonUp(ClientPoint point) override;
    void onMouseMove(ClientPoint point) override;

private:
    SpinButtonHost::ScreenPoint m_savedPointer;
    bool m_skip = false;
};

class StateMachine {
public:
    StateMachine(SpinButtonModel& model, SpinButtonHost& view);
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    void setState(int index);
    int stateIndex() const { return m_currentIndex; }
    ClientPoint pressPoint() const { return m_pressPoint; }

    // The view's messages.
    void onLButtonDown(ClientPoint point);
    void onLButtonUp(ClientPoint point);
    void onMouseMove(ClientPoint point);
    void onTimer(unsigned timerId);

private:
    std::vector<std::unique_ptr<SpinButtonState>> m_states;
    int m_currentIndex = kWaitState;
    ClientPoint m_pressPoint;
    ClientPoint m_lastPoint;
};

} // namespace SpinButtonStates
