/*
 * Supplies the shape command with the selected characters or, failing those, the selected joints
 * and bodies with their descendants.
 */
#include "tools/ResizeCommand.h"

#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "tools/selection/SelectionBuffer.h"

namespace Commands {

ResizeCommand::ResizeCommand(SelectionBuffer& buffer, SelectionBufferStack::SelectionChangedDispatcher& dispatcher,
                             ToolEngineClient* client)
    : NodeShapeCommand(buffer, dispatcher, client, true)
{
    // The virtual gatherNodes reaches this class only once the base is constructed, so the first
    // snapshot is taken here.
    captureBefore();
}

std::vector<ObjectNode*> ResizeCommand::gatherNodes()
{
    std::vector<ObjectNode*> nodes;
    const std::vector<ObjectNode*>& selected = buffer().getSelectedObjectNodes();
    for (ObjectNode* node : selected)
        if (dynamic_cast<QXData::CharacterData*>(node) != nullptr)
            nodes.push_back(node);
    // One selected character is enough to leave selected joints and bodies out.
    if (nodes.empty())
        for (ObjectNode* node : selected)
            appendJointsAndBodies(*node, nodes);
    return nodes;
}

} // namespace Commands
