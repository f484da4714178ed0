#pragma once

#include "tools/NodeShapeCommand.h"

namespace Commands {

// One reshape drag: moving a joint or body changes its parent's shape, so
// the parent and the joints and bodies below it are recorded.
class ReshapeCommand : public NodeShapeCommand {
public:
    static constexpr const char* kDescription = "Move";

    ReshapeCommand(SelectionBuffer& buffer, SelectionBufferStack::SelectionChangedDispatcher& dispatcher,
                   ToolEngineClient* client);
    std::string getDescription() const override { return kDescription; }

protected:
    std::vector<ObjectNode*> gatherNodes() override;
};

} // namespace Commands
