/*
 * Undo, refresh and changesDocument cover the wrapped command and its follow-ups; execute and
 * getDescription go to the command alone.
 */
#include "base/core/commands/CommandWithFollowUps.h"

#include <utility>

// The undo kind is read for the base before the pointer moves into the member, so the argument
// must not be null.
CommandWithFollowUps::CommandWithFollowUps(std::unique_ptr<Command> command)
    : Command(command->getUndoKind()), m_command(std::move(command))
{
}

void CommandWithFollowUps::execute()
{
    m_command->execute();
}

void CommandWithFollowUps::undo()
{
    for (auto it = m_followUps.rbegin(); it != m_followUps.rend(); ++it)
        (*it)->undo();
    m_command->undo();
}

std::string CommandWithFollowUps::getDescription() const
{
    return m_command->getDescription();
}

void CommandWithFollowUps::refresh()
{
    m_command->refresh();
    for (const auto& followUp : m_followUps)
        followUp->refresh();
}

bool CommandWithFollowUps::changesDocument() const
{
    if (m_command->changesDocument())
        return true;
    for (const auto& followUp : m_followUps)
        if (followUp->changesDocument())
            return true;
    return false;
}
