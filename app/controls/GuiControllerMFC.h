#pragma once

// The folder app/controls holds the state machine of interactive windows
// (`GuiControllerMFC` and its `GuiState`s) with the message records a window
// hands it, client points and rectangles; the docking bar that resizes only
// from chosen edges, locks in its dock and updates the controls it holds from
// the command update handlers (`CSizingControlBarGEx`, over `DockPane`); the
// small custom controls (`CColorButton`, `CColorCheck`, `CColorStatic`,
// `EditBox`, `CImageButton`, `ListBox`) with their window-free logic (text
// layout, bitmap choice), the spin button (`SpinButtonView`, its
// `SpinButtonStates` and the `SpinButtonModel` its owner implements), the
// panels' shared look and the dark scheme (`DarkScheme`), the program's
// bitmaps by resource id and its window icons (`ProgramIcons`).

#include "app/controls/GuiMessages.h"

#include <memory>
#include <vector>

class GuiState;

// The state machine of an interactive window: a numbered list of owned
// states and the current one, to which the window's messages go. The owner
// adds its states once, in number order, and selects state 0; after that
// states switch each other. The controller remembers where the last press
// and the last move of the pointer were, which drags measure from. GUI
// thread only; no lock, and a switch is never deferred.
class GuiControllerMFC {
public:
    GuiControllerMFC() = default;
    GuiControllerMFC(const GuiControllerMFC&) = delete;
    GuiControllerMFC& operator=(const GuiControllerMFC&) = delete;
    // Deletes the states without telling the current one to exit: the
    // window they belong to is going.
    virtual ~GuiControllerMFC();

    // Puts the state in slot `index`, growing the list with empty slots as
    // needed, and takes it over. A filled slot (or a negative index) is
    // refused with false, and the state is left with the caller (in the
    // caller's own pointer only when it is a pointer to GuiState; a
    // converted one is a temporary that goes).
    bool addState(int index, std::unique_ptr<GuiState>&& state);
    // Exits the current state (when there is one) and enters state `index`,
    // also when it is the current one. False, and nothing runs, for an index
    // outside the list or an empty slot.
    bool setState(int index);

    GuiState* getCurrentState() const { return m_current; }
    int getStateCount() const { return static_cast<int>(m_states.size()); }
    GuiState* getState(int index) const;

    // The forwarders: the current state's answer, or false without one.
    // False tells the window to run its default handling of the message.
    bool onLButtonDown(const MouseMessage& message);
    bool onLButtonUp(const MouseMessage& message);
    bool onLButtonDblClk(const MouseMessage& message);
    bool onRButtonDown(const MouseMessage& message);
    bool onRButtonUp(const MouseMessage& message);
    bool onMouseMove(const MouseMessage& message);
    // The delta becomes whole notches, truncated toward zero.
    bool onMouseWheel(const WheelMessage& message);
    // A key press the window picked out before dispatching it; true
    // swallows it.
    bool preTranslateMessage(const KeyMessage& message);
    bool onKillFocus(const FocusMessage& message);
    bool onPaint(const PaintMessage& message);
    // The pointer left the window; true reports the message handled.
    bool onWndMsg();
    bool onTimer(const TimerMessage& message);

    // The last left or right press and the last move forwarded, recorded
    // also while no state is current.
    int getPressX() const { return m_pressX; }
    int getPressY() const { return m_pressY; }
    int getMoveX() const { return m_moveX; }
    int getMoveY() const { return m_moveY; }
    // A drag that measures step by step moves the press point along.
    void setPressPoint(int x, int y)
    {
        m_pressX = x;
        m_pressY = y;
    }

private:
    std::vector<std::unique_ptr<GuiState>> m_states;
    GuiState* m_current = nullptr;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_moveX = 0;
    int m_moveY = 0;
};
