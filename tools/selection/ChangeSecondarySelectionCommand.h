#pragma once

#include "base/core/commands/Command.h"
#include "scene/nodes/tree/SelectionBufferData.h"

class HasDependentSelection;
class SelectionBufferStack;

// A change of the target objects being edited ("Edit Target Objects"):
// holds the primary selection, the targets before and after and their
// owner, so that undoing or redoing it edits that owner's targets again.
// Its refresh tells the stack's selection listeners.
class ChangeSecondarySelectionCommand : public Command {
public:
    explicit ChangeSecondarySelectionCommand(SelectionBufferStack& stack);

    void execute() override;
    void undo() override;
    std::string getDescription() const override { return "Edit Target Objects"; }

private:
    SelectionBufferStack* m_stack;
    SelectionBufferData m_primary;
    SelectionBufferData m_before;
    SelectionBufferData m_after;
    HasDependentSelection* m_owner;
};
