/*
 * Routes window messages to the state that setState last made current and passes its answer back.
 * Left and right presses and moves store their position before forwarding, so a state that reads
 * the controller's points inside its hook sees the present message. The current state is a plain
 * pointer into the owned list; it stays valid because a filled slot is not emptied or replaced
 * while the controller lives.
 */
#include "app/controls/GuiControllerMFC.h"

#include "app/controls/GuiState.h"

GuiControllerMFC::~GuiControllerMFC() = default;

bool GuiControllerMFC::addState(int index, std::unique_ptr<GuiState>&& state)
{
    if (index < 0)
        return false;
    const auto slot = static_cast<std::size_t>(index);
    // Index 3 on an empty list makes four slots, the first three empty. Growing moves the owning
    // pointers, not the states, so m_current still points at its state.
    if (slot >= m_states.size())
        m_states.resize(slot + 1);
    if (m_states[slot])
        return false;
    m_states[slot] = std::move(state);
    return true;
}

GuiState* GuiControllerMFC::getState(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_states.size())
        return nullptr;
    return m_states[static_cast<std::size_t>(index)].get();
}

bool GuiControllerMFC::setState(int index)
{
    GuiState* next = getState(index);
    if (next == nullptr)
        return false;
    if (m_current != nullptr)
        m_current->exit();
    // During exit the old state is still the current one, and during enter the new one already is.
    // An enter hook may therefore call setState itself, and the state chosen last stays current.
    m_current = next;
    m_current->enter();
    return true;
}

bool GuiControllerMFC::onLButtonDown(const MouseMessage& message)
{
    m_pressX = message.x;
    m_pressY = message.y;
    return m_current != nullptr && m_current->onLButtonDown(message);
}

bool GuiControllerMFC::onLButtonUp(const MouseMessage& message)
{
    return m_current != nullptr && m_current->onLButtonUp(message);
}

bool GuiControllerMFC::onLButtonDblClk(const MouseMessage& message)
{
    return m_current != nullptr && m_current->onLButtonDblClk(message);
}

bool GuiControllerMFC::onRButtonDown(const MouseMessage& message)
{
    m_pressX = message.x;
    m_pressY = message.y;
    return m_current != nullptr && m_current->onRButtonDown(message);
}

bool GuiControllerMFC::onRButtonUp(const MouseMessage& message)
{
    return m_current != nullptr && m_current->onRButtonUp(message);
}

bool GuiControllerMFC::onMouseMove(const MouseMessage& message)
{
    m_moveX = message.x;
    m_moveY = message.y;
    return m_current != nullptr && m_current->onMouseMove(message);
}

bool GuiControllerMFC::onMouseWheel(const WheelMessage& message)
{
    if (m_current == nullptr)
        return false;
    // Integer division truncates toward zero: a part of a notch is none.
    const WheelTurn turn{message.flags, message.delta / WheelMessage::kDeltaPerNotch, message.x, message.y};
    // A delta of 300 gives 2 notches and -100 gives 0. The state is called for 0 as well, and the
    // remainder is not carried to the next message.
    return m_current->onMouseWheel(turn);
}

bool GuiControllerMFC::preTranslateMessage(const KeyMessage& message)
{
    return m_current != nullptr && m_current->onKeyDown(message);
}

bool GuiControllerMFC::onKillFocus(const FocusMessage& message)
{
    return m_current != nullptr && m_current->onKillFocus(message);
}

bool GuiControllerMFC::onPaint(const PaintMessage& message)
{
    return m_current != nullptr && m_current->onPaint(message);
}

bool GuiControllerMFC::onWndMsg()
{
    return m_current != nullptr && m_current->onMouseLeave();
}

bool GuiControllerMFC::onTimer(const TimerMessage& message)
{
    return m_current != nullptr && m_current->onTimer(message);
}
