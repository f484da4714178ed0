/*
 * Records the matrices of the selected root nodes and writes them back for undo and redo. The
 * constructor takes the before state; captureAfter must run before execute, which otherwise finds
 * an empty list and moves nothing. Both directions share apply, which marks the nodes dirty before
 * it tells the client and the selection listeners.
 */
#include "tools/BufferTransformsCommand.h"

#include "runtime/ToolEngineClient.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "tools/selection/SelectionBuffer.h"

#include <algorithm>

namespace Commands {

BufferTransformsCommand::BufferTransformsCommand(SelectionBuffer& buffer,
                                                 SelectionBufferStack::SelectionChangedDispatcher& dispatcher,
                                                 ToolEngineClient* client)
    : Command(kUndoable), m_buffer(&buffer), m_client(client), m_dispatcher(&dispatcher)
{
    capture(m_before);
}

void BufferTransformsCommand::execute() { apply(m_after); }

void BufferTransformsCommand::undo() { apply(m_before); }

void BufferTransformsCommand::captureAfter()
{
    // Capture only appends, so clearing first lets a repeated call replace the after state.
    m_after.clear();
    capture(m_after);
}

void BufferTransformsCommand::capture(std::vector<QX::Matrix4>& into)
{
    // Inner selected nodes follow their selected ancestor, so only the
    // top-level ones are recorded.
    for (ObjectNode* node : m_buffer->getSelectedRootNodes())
        into.push_back(node->getCurrentTMRef());
}

void BufferTransformsCommand::apply(const std::vector<QX::Matrix4>& from)
{
    const std::vector<ObjectNode*> roots = m_buffer->getSelectedRootNodes();
    // Nodes and matrices pair by position: with 3 roots and 2 matrices, only the first two nodes
    // change.
    const std::size_t count = std::min(roots.size(), from.size());
    for (std::size_t i = 0; i < count; ++i) {
        roots[i]->getCurrentTMRef() = from[i];
        roots[i]->setDirtyRecursive();
        roots[i]->markRenderObjectDirty();
    }
    if (m_client != nullptr)
        m_client->sceneModified();
    m_dispatcher->notify();
}

} // namespace Commands
