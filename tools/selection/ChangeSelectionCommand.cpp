/*
 * Works out a selection change on a private copy of a buffer, then writes whole states into the
 * live buffer. Both submit helpers end in submitSelectionCommand, which picks between the history
 * and a direct run.
 */
#include "tools/selection/ChangeSelectionCommand.h"

#include "base/core/commands/CommandHistory.h"

ChangeSelectionCommand::ChangeSelectionCommand(SelectionBuffer& buffer, const std::vector<PropertySource*>& objects,
                                               BaseEventDispatcher* refreshTarget, int op,
                                               const SelectionFilter& inFilter, const SelectionFilter& outFilter)
    : Command(kUndoable), m_buffer(&buffer), m_before(buffer), m_result(buffer)
{
    setRefreshTarget(refreshTarget);
    // The live buffer stays untouched until execute, and a redo writes this stored result back
    // instead of applying op again.
    m_result.applyChange(objects, refreshTarget, op, inFilter, outFilter, true, false);
}

void ChangeSelectionCommand::execute()
{
    m_buffer->setData(m_result);
}

void ChangeSelectionCommand::undo()
{
    m_buffer->setData(m_before);
}

void submitSelectionCommand(std::unique_ptr<Command> command)
{
    if (CommandHistory* history = CommandHistory::getInstance()) {
        // Ownership moves to the history, leaving command null, so the return must keep the lines
        // below from using it.
        history->submit(std::move(command));
        return;
    }
    command->execute();
    // Refresh follows execute so that the target is told once the buffer holds the new state.
    command->refresh();
}

void submitSelectionChange(SelectionBuffer& buffer, const std::vector<PropertySource*>& objects,
                           BaseEventDispatcher* refreshTarget, int op, const SelectionFilter& inFilter,
                           const SelectionFilter& outFilter)
{
    submitSelectionCommand(
        std::make_unique<ChangeSelectionCommand>(buffer, objects, refreshTarget, op, inFilter, outFilter));
}

void submitDeselectAll(SelectionBuffer& buffer, BaseEventDispatcher* refreshTarget)
{
    submitSelectionChange(buffer, {}, refreshTarget, SelectionEventSource::SelectReplace, SelectionFilter(),
                          SelectionFilter());
}
