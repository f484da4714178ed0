/*
 * Mirrors one node from another and restores it from two saved forms: its local matrix and its
 * parent-relative transform at the current frame buffer positions. Both are read in the
 * constructor, so the command must be made before the target changes.
 */
#include "scene/model/editing/MirrorCommand.h"

#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/bodies/StoredJoint.h"

namespace Commands {

MirrorCommand::MirrorCommand(ObjectNode& target, ObjectNode& reference, const QX::Vector4& plane)
    : Command(kUndoable), m_reference(&reference), m_node(&target), m_plane(plane)
{
    m_node->getTM(m_parentRelativeTM, ObjectNode::ParentFrame, FrameBufferPositions::getCurrent());
    m_localMatrix = m_node->getLocalTM();
}

void MirrorCommand::execute()
{
    m_node->mirrorFrom(m_reference, m_plane);
    ObjectNode* parent = m_node->getParent();
    updateAfterEdit(m_node);
    updateAfterEdit(parent);
    // A node without a parent passes null here, as does one without a grandparent; the cast in
    // updateAfterEdit turns null into null and nothing happens.
    updateAfterEdit(parent ? parent->getParent() : nullptr);
}

void MirrorCommand::undo()
{
    m_node->getLocalTMRef() = m_localMatrix;
    m_node->setTM(ObjectNode::ParentFrame, m_parentRelativeTM, FrameBufferPositions::getCurrent());
    ObjectNode* parent = m_node->getParent();
    updateAfterEdit(parent);
    updateAfterEdit(parent ? parent->getParent() : nullptr);
    updateAfterEdit(m_node);
}

void MirrorCommand::updateAfterEdit(ObjectNode* node)
{
    if (auto* joint = dynamic_cast<QXData::StoredJoint*>(node))
        joint->updateAfterEdit();
}

} // namespace Commands
