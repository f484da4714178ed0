/*
 * Applies one operation to a node and the nodes below it, by plain recursion through m_children,
 * with the parent handled before its children. Operations that change what the renderer reads take
 * the renderer lock once at the top and then run a small change over the subtree through
 * overSubtree. Channel walks skip nodes that do not qualify but still descend through them,
 * whereas the scaling walks stop at a child that does not qualify and leave its whole branch
 * alone. Building render objects works in both directions: objects are made on the way down, and
 * finished compounds are attached to their parents on the way back up.
 */
#include "scene/nodes/tree/ObjectNode.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/renderer/RenderObjectOption.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/StretchRecord.h"

// The operations that walk a node's subtree: flags, visibility, channels,
// render objects and scaling, each passed on to every descendant.

using QX::Matrix4;

// --- Flags and visibility ----------------------------------------------------

void ObjectNode::setDirtyRecursive()
{
    // A descendant's world matrix depends on its ancestors, so the stale mark has to reach the
    // whole subtree. The walk does not stop at a node that is already stale.
    m_worldTMGeneration = kStaleGeneration;
    for (ObjectNode* child : m_children)
        child->setDirtyRecursive();
}

// Called with 0, this node gets depth 0, its children 1 and its grandchildren 2.
void ObjectNode::setDepthRecursive(int depth)
{
    m_depth = depth;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->setDepthRecursive(depth + 1);
        // The index is the child's place in its parent's list, so the parent writes it. The node
        // the walk starts from keeps the m_index it had.
        m_children[i]->m_index = static_cast<int>(i);
    }
}

void ObjectNode::setRefFrameRecursive(int frame, const Matrix4& parentBasis, const Matrix4& characterBasis)
{
    convertRefFrame(frame, parentBasis, characterBasis);
    // Read after this node's own conversion, because the children take this matrix as their parent
    // basis. The character basis is the same for the whole walk.
    const Matrix4 world = getWorldTM(FrameBufferPositions::getCurrent());
    for (ObjectNode* child : m_children)
        child->setRefFrameRecursive(frame, world, characterBasis);
}

namespace {

// The change on the node, then on every node below it, parents first.
template <class Change>
void overSubtree(ObjectNode& node, const Change& change)
{
    // The change must not add or remove children of the node, since the loop below runs over that
    // list directly afterwards and recursion is still inside the lists above it.
    change(node);
    for (ObjectNode* child : node.getChildren())
        overSubtree(*child, change);
}

} // namespace

// The walkers below change what the renderer thread reads for each frame
// (visibility, draw-mode flags, fade colours), and physics ticks and the
// window's commands run them while frames are drawn: each walk holds the
// renderer lock once for its whole subtree.

void ObjectNode::setVisibilityRecursive(bool visible)
{
    const RendererLock drawing(RendererLock::liveRenderer());
    // The starting node gets only its visibility changed; the draw-mode flags and the dirty mark
    // go to its descendants.
    setVisibility(visible);
    for (ObjectNode* child : m_children)
        overSubtree(*child, [visible](ObjectNode& node) {
            // These are the two flags that setVisibilityOfKind picks for types 12 and 10. Here
            // both are set on every descendant, whatever its type.
            node.setDrawModeFlag(0x80000, visible);
            node.setDrawModeFlag(0x20000, visible);
            node.markRenderObjectDirty();
            node.setVisibility(visible);
        });
}

void ObjectNode::setVisibilityOfKind(bool visible, int renderableType)
{
    const RendererLock drawing(RendererLock::liveRenderer());
    // Visibility changes only on nodes of the requested type, and this test is also applied to the
    // starting node.
    const auto showIfOfKind = [visible, renderableType](ObjectNode& node) {
        if (node.getRenderableType() == renderableType)
            node.setVisibility(visible);
    };
    // Type 12 selects 0x80000 and type 10 selects 0x20000. Another type, say 5, gives 0: no flag
    // is touched and only the visibility of matching nodes changes.
    const unsigned flag = renderableType == 12 ? 0x80000u : renderableType == 10 ? 0x20000u : 0u;
    showIfOfKind(*this);
    for (ObjectNode* child : m_children)
        overSubtree(*child, [&](ObjectNode& node) {
            // The flag goes to every descendant, not just to those of the requested type, so a
            // node of another type still records whether that kind is shown.
            if (flag)
                node.setDrawModeFlag(flag, visible);
            node.markRenderObjectDirty();
            showIfOfKind(node);
        });
}

void ObjectNode::setRenderFlagRecursive(unsigned mask, bool on)
{
    const RendererLock drawing(RendererLock::liveRenderer());
    overSubtree(*this, [mask, on](ObjectNode& node) { node.setDrawModeFlag(mask, on); });
}

void ObjectNode::setRenderFlagsRecursive(unsigned mask, bool on, FrameBufferIterator* position)
{
    // The position is dereferenced for each node, so a null one ends the call before the lock is
    // taken.
    if (!position)
        return;
    const RendererLock drawing(RendererLock::liveRenderer());
    overSubtree(*this, [mask, on, position](ObjectNode& node) { node.setBufferedDrawModeFlag(mask, on, *position); });
}

void ObjectNode::setFadeColourRecursive(const QX::Color* colour, FadeSource* source)
{
    const RendererLock drawing(RendererLock::liveRenderer());
    // The same colour and source pointers are handed to every node, this one included.
    overSubtree(*this, [colour, source](ObjectNode& node) { node.setFadeColour(colour, source); });
}

// --- Set-up ------------------------------------------------------------------

void ObjectNode::resolveLinksRecursive()
{
    // Parents come first, so a child resolves its links after all its ancestors within this walk
    // have done so.
    resolveLinks();
    for (ObjectNode* child : m_children)
        child->resolveLinksRecursive();
}

void ObjectNode::onWorldSetUpRecursive()
{
    onWorldSetUp();
    for (ObjectNode* child : m_children)
        child->onWorldSetUpRecursive();
}

// --- Channels ----------------------------------------------------------------

void ObjectNode::createChannelsRecursive(QXData::AnimationData* data, bool force)
{
    // A node that is not buffered gets no channels itself, but its children are still visited
    // because they may be buffered.
    if (isBuffered())
        createChannelsFor(data, force);
    for (ObjectNode* child : m_children)
        child->createChannelsRecursive(data, force);
}

void ObjectNode::deleteChannelsRecursive(QXData::AnimationData* data)
{
    if (isBuffered())
        deleteChannelsFor(data);
    for (ObjectNode* child : m_children)
        child->deleteChannelsRecursive(data);
}

void ObjectNode::keyAllChannelsRecursive(FrameBufferIterator* frameBuffer)
{
    if (isBuffered())
        keyAllChannels(frameBuffer);
    for (ObjectNode* child : m_children)
        child->keyAllChannelsRecursive(frameBuffer);
}

void ObjectNode::resetAllChannelSourcesRecursive()
{
    if (isBuffered())
        resetAllChannelSources();
    for (ObjectNode* child : m_children)
        child->resetAllChannelSourcesRecursive();
}

void ObjectNode::removeChannelKeysRecursive(QXData::AnimationData* data, double from, double to)
{
    // Unlike the other channel walks, this one asks every node without testing isBuffered first.
    removeChannelKeys(data, from, to);
    for (ObjectNode* child : m_children)
        child->removeChannelKeysRecursive(data, from, to);
}

void ObjectNode::removeChannelKeysFromRecursive(QXData::AnimationData* data, double from)
{
    // The -1 fills the place of the end time, as the caller gives only a start.
    removeChannelKeysRecursive(data, from, -1.0);
}

void ObjectNode::collectChannelNames(QXData::AnimationData* target)
{
    // The test here is keepsBufferedTM, not the isBuffered used by the walks above, and what
    // passes to the target is the node's channels.
    if (keepsBufferedTM())
        handOverChannels(target);
    for (ObjectNode* child : m_children)
        child->collectChannelNames(target);
}

// --- Render objects ----------------------------------------------------------

void ObjectNode::registerBufferedTransforms(RendererHandle* handle, FrameBufferIterator* frameBuffer)
{
    // A null handle, or one without addToCachedList, lets the node bind to the frame buffer. With
    // addToCachedList set nothing in the subtree binds, since the same handle is passed all the
    // way down.
    if (keepsBufferedTM() && !(handle && handle->addToCachedList))
        bindToFrameBuffer(frameBuffer);
    for (ObjectNode* child : m_children)
        child->registerBufferedTransforms(handle, frameBuffer);
}

void ObjectNode::unregisterBufferedTransforms()
{
    // Called on every node with no test, so it also reaches nodes that registerBufferedTransforms
    // passed over.
    leaveBufferedTransform();
    for (ObjectNode* child : m_children)
        child->unregisterBufferedTransforms();
}

// The handle must not be null. The parent may be: the top compound is then built but attached to
// nothing here.
void ObjectNode::createRenderObjectsRecursive(RendererHandle* handle, Renderable* parent)
{
    if (m_renderExcluded && RenderObjectOption::isOn()) {
        // Only the marked node goes undrawn: what the user adds below it
        // (objects of the environment's body) is drawn in its parent.
        for (ObjectNode* child : m_children)
            child->createRenderObjectsRecursive(handle, parent);
        return;
    }
    Renderable* object = createRenderObject(handle);
    // Without a render object there is no compound to hold the children, so the whole branch below
    // is left out, unlike the excluded case above.
    if (!object)
        return;
    setRenderObject(object);
    Renderable* compound = handle->createCompoundRenderable(object);
    for (ObjectNode* child : m_children)
        child->createRenderObjectsRecursive(handle, compound);
    // Attached last, so the parent receives a compound that already holds everything drawn below
    // this node.
    if (parent)
        parent->addRenderable(compound);
}

void ObjectNode::createRenderObjects(ObjectNode* node)
{
    // A render object's compound is its container.
    Renderable* object = getRenderObject();
    // The new subtree is drawn inside this node's compound, so this node must have been given its
    // own render object and container beforehand.
    if (!node || !object || !object->getContainer())
        return;
    RendererHandle* handle = RendererLock::liveHandle();
    if (!handle || !handle->renderer)
        return;
    // The container belongs to a live scene, so the lock covers the whole build, not just the
    // final attachment.
    const RendererLock drawing(handle->renderer);
    node->createRenderObjectsRecursive(handle, object->getContainer());
}

void ObjectNode::refreshSelfAndChildren()
{
    refresh();
    // Calls refresh on the direct children only; this walk goes no deeper.
    for (ObjectNode* child : m_children)
        child->refresh();
}

// --- Scaling -----------------------------------------------------------------

void ObjectNode::stretchDescendants(const StretchRecord& record)
{
    // The node itself is not stretched, only what lies below it. A child that is not stretchable
    // shields its whole branch.
    for (ObjectNode* child : m_children) {
        if (!child->isStretchable())
            continue;
        child->stretch(record);
        // Offsets are scaled in the parent frame, so each level is scaled once. With factor 2, a
        // child 3 from this node and a grandchild 1 further along the same line move to 6 and 2, a
        // total of 8 instead of 4.
        child->scaleTranslation(record.factor, ParentFrame);
        child->stretchDescendants(record);
    }
}

void ObjectNode::resizeDescendants(const QX::Vector4& record)
{
    for (ObjectNode* child : m_children) {
        if (!child->isStretchable())
            continue;
        child->resize(record);
        // The first component of the record is the factor for the distance to the parent; the
        // whole record goes to resize.
        child->scaleTranslation(record[0], ParentFrame);
        child->resizeDescendants(record);
    }
}

void ObjectNode::scaleBodyElementsRecursive(float factor)
{
    for (ObjectNode* child : m_children) {
        if (!child->isBodyElement())
            continue;
        // Same walk as the stretching one, but chosen by isBodyElement, so other children and
        // their branches keep their size and place.
        child->scaleDimensions(factor);
        child->scaleTranslation(factor, ParentFrame);
        child->scaleBodyElementsRecursive(factor);
    }
}

void ObjectNode::scaleBodyElementsRecursive2(float factor)
{
    for (ObjectNode* child : m_children) {
        if (!child->isBodyElement())
            continue;
        // Differs from scaleBodyElementsRecursive in this call alone: the length is scaled in
        // place of the dimensions, while offsets are scaled alike.
        child->scaleLength(factor);
        child->scaleTranslation(factor, ParentFrame);
        child->scaleBodyElementsRecursive2(factor);
    }
}

void ObjectNode::scaleTranslation(float factor, int frame)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 placement;
    getTM(placement, frame, current);
    // Row 3 holds the translation; the rows above it, with the axes, stay as they are. An offset
    // of (1, 2, 0) with factor 1.5 becomes (1.5, 3, 0).
    for (int c = 0; c < 3; ++c)
        placement(3, c) *= factor;
    setTM(frame, placement, current);
    // Moving this node moves everything below it, so the world matrices of the subtree must be
    // worked out again.
    setDirtyRecursive();
}
