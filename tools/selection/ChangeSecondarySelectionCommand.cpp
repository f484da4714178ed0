/*
 * Execute and undo make the same stack call with the same primary selection and owner, differing
 * only in the target state passed.
 */
#include "tools/selection/ChangeSecondarySelectionCommand.h"

#include "tools/selection/SelectionBufferStack.h"

// The owner is kept as a plain pointer, unlike the three selection states.
ChangeSecondarySelectionCommand::ChangeSecondarySelectionCommand(SelectionBufferStack& stack)
    : Command(kUndoable),
      m_stack(&stack),
      m_primary(stack.getPrimary()),
      m_before(stack.getSecondary()),
      m_after(stack.getScratch()),
      m_owner(stack.getTarget())
{
    setRefreshTarget(&stack.getSelectionChangedDispatcher());
}

void ChangeSecondarySelectionCommand::execute()
{
    m_stack->applySecondaryState(m_primary, m_owner, m_after);
}

void ChangeSecondarySelectionCommand::undo()
{
    m_stack->applySecondaryState(m_primary, m_owner, m_before);
}
