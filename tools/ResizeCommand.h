#pragma once

#include "tools/NodeShapeCommand.h"

namespace Commands {

// One resize drag. Selected characters are scaled alone; without one, the
// selected joints and bodies with the joints and bodies below them.
class ResizeCommand : public NodeShapeCommand {
public:
    static constexpr const char* kDescription = "Scale";

    ResizeCommand(SelectionBuffer& buffer, SelectionBufferStack::SelectionChangedDispatcher& dispatcher,
                  ToolEngineClient* client);
    std::string getDescription() const override { return kDescription; }

protected:
    std::vector<ObjectNode*> gatherNodes() override;
};

} // namespace Commands
