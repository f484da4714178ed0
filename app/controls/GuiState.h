#pragma once

#include "app/controls/GuiMessages.h"

class GuiControllerMFC;

// One interaction mode of a window (waiting, panning, dragging ...). The
// controller hands the current state the window's messages; every hook
// answers whether it handled the message, and by default it did not. A
// state switches the controller by number from inside a hook; the rest of
// that hook then runs on a state that is no longer current.
class GuiState {
public:
    explicit GuiState(GuiControllerMFC& controller) : m_controller(controller) {}
    GuiState(const GuiState&) = delete;
    GuiState& operator=(const GuiState&) = delete;
    virtual ~GuiState() = default;

    virtual void enter() {}
    virtual void exit() {}
    virtual bool onLButtonDown(const MouseMessage&) { return false; }
    virtual bool onLButtonUp(const MouseMessage&) { return false; }
    virtual bool onLButtonDblClk(const MouseMessage&) { return false; }
    virtual bool onRButtonDown(const MouseMessage&) { return false; }
    virtual bool onRButtonUp(const MouseMessage&) { return false; }
    // The controller forwards none of the next four, nor onKeyUp and
    // onSetFocus: derived states may take them from their window directly.
    virtual bool onRButtonDblClk(const MouseMessage&) { return false; }
    virtual bool onMButtonDown(const MouseMessage&) { return false; }
    virtual bool onMButtonUp(const MouseMessage&) { return false; }
    virtual bool onMButtonDblClk(const MouseMessage&) { return false; }
    virtual bool onMouseMove(const MouseMessage&) { return false; }
    virtual bool onMouseWheel(const WheelTurn&) { return false; }
    virtual bool onKeyDown(const KeyMessage&) { return false; }
    virtual bool onKeyUp(const KeyMessage&) { return false; }
    virtual bool onSetFocus(const FocusMessage&) { return false; }
    virtual bool onKillFocus(const FocusMessage&) { return false; }
    virtual bool onPaint(const PaintMessage&) { return false; }
    virtual bool onMouseLeave() { return false; }
    virtual bool onTimer(const TimerMessage&) { return false; }

    GuiControllerMFC& controller() const { return m_controller; }

private:
    GuiControllerMFC& m_controller;
};
