/*
 * Supplies the shape command with the joints and bodies under each selected node's parent; a node
 * without a parent adds nothing.
 */
#include "tools/ReshapeCommand.h"

#include "scene/nodes/tree/ObjectNode.h"
#include "tools/selection/SelectionBuffer.h"

namespace Commands {

ReshapeCommand::ReshapeCommand(SelectionBuffer& buffer, SelectionBufferStack::SelectionChangedDispatcher& dispatcher,
                               ToolEngineClient* client)
    : NodeShapeCommand(buffer, dispatcher, client, false)
{
    // Called here and not in the base constructor, where the virtual gatherNodes would not yet
    // reach this class.
    captureBefore();
}

std::vector<ObjectNode*> ReshapeCommand::gatherNodes()
{
    std::vector<ObjectNode*> nodes;
    for (ObjectNode* node : buffer().getSelectedObjectNodes())
        if (ObjectNode* parent = node->getParent())
            appendJointsAndBodies(*parent, nodes);
    return nodes;
}

} // namespace Commands
