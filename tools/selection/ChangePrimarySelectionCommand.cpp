/*
 * Both states are copied into the command by its constructor, so execute and undo can alternate
 * any number of times, whatever the stack's scratch buffer holds by then.
 */
#include "tools/selection/ChangePrimarySelectionCommand.h"

#include "tools/selection/SelectionBufferStack.h"

ChangePrimarySelectionCommand::ChangePrimarySelectionCommand(SelectionBufferStack& stack)
    : Command(kUndoable), m_stack(&stack), m_before(stack.getPrimary()), m_after(stack.getScratch())
{
    setRefreshTarget(&stack.getSelectionChangedDispatcher());
}

void ChangePrimarySelectionCommand::execute()
{
    m_stack->applyPrimaryState(m_after);
}

void ChangePrimarySelectionCommand::undo()
{
    m_stack->applyPrimaryState(m_before);
}
