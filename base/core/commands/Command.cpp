/*
 * Holds an edit's undo kind; refresh does nothing until a derived class sets a target.
 */
#include "base/core/commands/Command.h"

#include "base/core/commands/BaseEventDispatcher.h"

Command::Command(int undoKind) : m_undoKind(undoKind) {}

Command::~Command() = default;

void Command::refresh()
{
    if (m_refreshTarget != nullptr)
        m_refreshTarget->dispatch(m_refreshArgument);
}
