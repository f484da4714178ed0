#include "base/core/commands/MacroCommand.h"

#include "base/core/commands/BaseEventDispatcher.h"

#include <algorithm>
#include <utility>

MacroCommand::MacroCommand(std::string description, int undoKind)
    : Command(undoKind), m_description(std::move(description))
{
}

MacroCommand::~MacroCommand()
{
    // Last to first, as undo runs: a later command may hold what an earlier
    // one owns (an event of a character the macro added).
    while (!m_commands.empty())
        m_commands.pop_back();
}

void MacroCommand::add(std::unique_ptr<Command> command)
{
    if (!command)
        return;
    addRefreshTarget(command->getRefreshTarget());
    setRefreshArgument(std::max(getRefreshArgument(), command->getRefreshArgument()));
    if (const auto* macro = dynamic_cast<const MacroCommand*>(command.get())) {
        for (BaseEventDispatcher* target : macro->m_refreshTargets)
            addRefreshTarget(target);
    }
    if (command->getUndoKind() == kClearsHistory)
        setUndoKind(kClearsHistory);
    m_commands.push_back(std::move(command));
}

void MacroCommand::addRefreshTarget(BaseEventDispatcher* target)
{
    if (target != nullptr
        && std::find(m_refreshTargets.begin(), m_refreshTargets.end(), target) == m_refreshTargets.end())
        m_refreshTargets.push_back(target);
}

void MacroCommand::execute()
{
    std::size_t done = 0;
    try {
        for (; done < m_commands.size(); ++done)
            m_commands[done]->execute();
    } catch (...) {
        // Put back what already ran. Should a roll-back step fail too, the
        // first error is still the one the caller must see.
        while (done > 0) {
            try {
                m_commands[--done]->undo();
            } catch (...) {
            }
        }
        throw;
    }
}

void MacroCommand::undo()
{
    std::size_t remaining = m_commands.size();
    try {
        for (; remaining > 0; --remaining)
            m_commands[remaining - 1]->undo();
    } catch (...) {
        for (std::size_t i = remaining; i < m_commands.size(); ++i) {
            try {
                m_commands[i]->execute();
            } catch (...) {
                // As above: the first error is the one to report.
            }
        }
        throw;
    }
}

std::string MacroCommand::getDescription() const
{
    return m_description;
}

void MacroCommand::refresh()
{
    for (BaseEventDispatcher* target : m_refreshTargets)
        target->dispatch(getRefreshArgument());
}

bool MacroCommand::changedNothing() const
{
    for (const auto& command : m_commands)
        if (!command->changedNothing())
            return false;
    return !m_commands.empty();
}

bool MacroCommand::changesDocument() const
{
    for (const auto& command : m_commands)
        if (command->changesDocument())
            return true;
    return false;
}
