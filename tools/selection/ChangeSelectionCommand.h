#pragma once

#include "base/core/commands/Command.h"
#include "tools/selection/SelectionBuffer.h"

#include <memory>
#include <vector>

// A change of a selection buffer other than the stack's ("Select"): the
// new selection is computed once, in a copy of the buffer, when the command
// is made; execute and undo put the after or the before state into the
// buffer. Its refresh tells the target given to it, if any.
class ChangeSelectionCommand : public Command {
public:
    ChangeSelectionCommand(SelectionBuffer& buffer, const std::vector<PropertySource*>& objects,
                           BaseEventDispatcher* refreshTarget, int op, const SelectionFilter& inFilter,
                           const SelectionFilter& outFilter);

    void execute() override;
    void undo() override;
    std::string getDescription() const override { return "Select"; }
    bool changesDocument() const override { return false; }

private:
    SelectionBuffer* m_buffer;
    SelectionBufferData m_before;
    SelectionBuffer m_result;
};

// Hands the command to the program's command history; without one it runs
// once, unrecorded, so the change still happens.
void submitSelectionCommand(std::unique_ptr<Command> command);
// One ChangeSelectionCommand with these arguments, submitted.
void submitSelectionChange(SelectionBuffer& buffer, const std::vector<PropertySource*>& objects,
                           BaseEventDispatcher* refreshTarget, int op, const SelectionFilter& inFilter,
                           const SelectionFilter& outFilter);
// An empty replace of the buffer under the default filters, submitted.
void submitDeselectAll(SelectionBuffer& buffer, BaseEventDispatcher* refreshTarget);
