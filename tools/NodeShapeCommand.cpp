/*
 * Records the shape of a set of nodes before and after a drag and writes either state back for
 * undo and redo. A derived class chooses the nodes through gatherNodes, which runs anew for each
 * capture and each apply, so no node pointer has to stay valid between them. The snapshots are
 * matched to nodes by position alone, so gatherNodes must list the same nodes in the same order
 * each time.
 */
#include "tools/NodeShapeCommand.h"

#include "runtime/ToolEngineClient.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/IdentityNode.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "tools/selection/SelectionBuffer.h"

namespace Commands {

namespace {
// The reference frame the shape snapshots read and write transforms in.
constexpr int kShapeSnapshotFrame = ObjectNode::ParentFrame;
}

NodeShapeCommand::NodeShapeCommand(SelectionBuffer& buffer,
                                   SelectionBufferStack::SelectionChangedDispatcher& dispatcher,
                                   ToolEngineClient* client, bool keepsScale)
    : Command(kUndoable), m_buffer(&buffer), m_client(client), m_dispatcher(&dispatcher), m_keepsScale(keepsScale)
{
}

// Appends to the snapshots without clearing them, so it is meant to run once per command;
// captureAfter clears its own and may be repeated.
void NodeShapeCommand::captureBefore()
{
    m_nodes = gatherNodes();
    capture(m_beforeTransforms, m_beforeBaseTransforms, m_beforeSizes, m_beforeScale);
}

void NodeShapeCommand::captureAfter()
{
    m_afterTransforms.clear();
    m_afterBaseTransforms.clear();
    m_afterSizes.clear();
    m_nodes = gatherNodes();
    capture(m_afterTransforms, m_afterBaseTransforms, m_afterSizes, m_afterScale);
}

// Lists a node ahead of its children, so apply restores a parent before what hangs below it. An
// identity node must itself count as a joint or body to be passed through.
void NodeShapeCommand::appendJointsAndBodies(ObjectNode& node, std::vector<ObjectNode*>& nodes)
{
    if (!node.isJoint() && !node.isBodyPart())
        return;
    if (dynamic_cast<IdentityNode*>(&node) == nullptr)
        nodes.push_back(&node);
    for (ObjectNode* child : node.getChildren())
        appendJointsAndBodies(*child, nodes);
}

bool NodeShapeCommand::isScalable(ObjectNode& node) const
{
    return m_keepsScale && dynamic_cast<QXData::CharacterData*>(&node) != nullptr;
}

void NodeShapeCommand::capture(std::vector<QX::Matrix4>& transforms, std::vector<QX::Matrix4>& baseTransforms,
                               std::vector<QX::Vector4>& sizes, float& scale)
{
    // The three vectors grow together, one entry per node that is not scalable; for a character
    // followed by two joints, the first joint has entry 0.
    for (ObjectNode* node : m_nodes) {
        if (isScalable(*node)) {
            scale = static_cast<QXData::CharacterData*>(node)->getScaleFactor();
            continue;
        }
        QX::Matrix4 transform;
        transforms.push_back(node->getTM(transform, kShapeSnapshotFrame, nullptr));
        baseTransforms.push_back(node->getLocalTMRef());
        QX::Vector4 size(0.0f, 0.0f, 0.0f, 0.0f);
        node->getSize(size);
        sizes.push_back(size);
    }
}

void NodeShapeCommand::apply(const std::vector<QX::Matrix4>& transforms,
                             const std::vector<QX::Matrix4>& baseTransforms, const std::vector<QX::Vector4>& sizes,
                             float scale)
{
    m_nodes = gatherNodes();
    // Entry i belongs to the i-th node that is not scalable.
    std::size_t entry = 0;
    for (ObjectNode* node : m_nodes) {
        if (isScalable(*node)) {
            static_cast<QXData::CharacterData*>(node)->setScaleFactor(scale);
            continue;
        }
        // More nodes than at capture time: the surplus ones stay as they are.
        if (entry >= transforms.size() || entry >= baseTransforms.size() || entry >= sizes.size())
            break;
        node->setSize(sizes[entry]);
        node->setTM(kShapeSnapshotFrame, transforms[entry], nullptr);
        // Written after setTM, so the recorded base transform is the one that stands whatever
        // setTM did to it.
        node->getLocalTMRef() = baseTransforms[entry];
        node->setDirtyRecursive();
        node->markRenderObjectDirty();
        node->refresh();
        ++entry;
    }
    if (m_client != nullptr)
        m_client->sceneModified();
    m_dispatcher->notify();
}

} // namespace Commands
