#pragma once

#include "base/core/commands/Command.h"
#include "scene/nodes/tree/SelectionBufferData.h"

class SelectionBufferStack;

// A change of the primary selection ("Select"): holds the selection before
// and after, taken when the stack has built the new one in its scratch
// buffer; execute and undo restore one of them. Its refresh tells the
// stack's selection listeners.
class ChangePrimarySelectionCommand : public Command {
public:
    explicit ChangePrimarySelectionCommand(SelectionBufferStack& stack);

    void execute() override;
    void undo() override;
    std::string getDescription() const override { return "Select"; }
    bool changesDocument() const override { return false; }

private:
    SelectionBufferStack* m_stack;
    SelectionBufferData m_before;
    SelectionBufferData m_after;
};
