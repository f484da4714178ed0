#include "scene/nodes/tree/ObjectNode.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/ProgressClient.h"

#include <atomic>
#include <cstdint>

// A node's transform in each reference frame, and baking the subtree's
// channels from the frame buffer.

using QX::Matrix4;

namespace {

// The last generation handed to a tree (ObjectNode::m_treeGeneration); any
// thread may move a position.
std::atomic<std::uint64_t> objectNodeFramesNextGeneration{0};

// The shared answers of nodes without a transform of their own. The
// writable one is made the identity again on every call, so a write through
// it never reaches another caller.
const Matrix4& sharedIdentity()
{
    return Matrix4::identity();
}

Matrix4& scratchIdentity()
{
    static thread_local Matrix4 scratch;
    scratch = Matrix4();
    return scratch;
}

bool isParentFrame(int frame)
{
    return frame == ObjectNode::ParentFrame || frame == ObjectNode::ParentFrameAlias;
}

// The parent's world transform (A) and the character's basis in world (B)
// that the frame conversions need.
struct Bases {
    Matrix4 parentWorld;
    Matrix4 character;

    const Matrix4& of(int frame) const
    {
        if (isParentFrame(frame))
            return parentWorld;
        if (frame == ObjectNode::CharacterFrame)
            return character;
        return Matrix4::identity();
    }
};

Bases basesOf(ObjectNode& parent, FrameBufferIterator* frameBuffer)
{
    Bases bases;
    parent.getTM(bases.parentWorld, ObjectNode::WorldFrame, frameBuffer);
    Matrix4 parentInCharacter;
    parent.getTM(parentInCharacter, ObjectNode::CharacterFrame, frameBuffer);
    bases.character = bases.parentWorld;
    bases.character.multiplyInverse(parentInCharacter);
    return bases;
}

// Keys the channels of the node and its subtree at every step from the one
// that goToFirst moves the buffer to, counting each on the progress, and
// leaves the buffer where it was.
template <typename GoToFirst>
void keySubtreeStepByStep(ObjectNode& node, const std::string& name, FrameBufferIterator& frameBuffer,
                          ProgressClient* progress, GoToFirst goToFirst)
{
    const FrameBufferIterator saved(frameBuffer);
    if (progress)
        progress->setText("Baking " + name);
    goToFirst(frameBuffer);
    do {
        node.keyAllChannelsRecursive(&frameBuffer);
        if (progress)
            progress->step();
    } while (frameBuffer.goOneStepForwardUnbounded());
    frameBuffer = saved;
}

} // namespace

// --- Frames ------------------------------------------------------------------

void ObjectNode::setTM(int frame, const Matrix4& matrix, FrameBufferIterator* frameBuffer)
{
    const Matrix4 value = matrix; // the argument may be the stored matrix itself
    const int own = getRefFrame();
    const bool asGiven = frame == own || !m_parent || (frame == CharacterFrame && isCharacterRoot());
    Matrix4 result = value;
    if (!asGiven) {
        if (own == ParentFrame) {
            Matrix4 parentTM;
            m_parent->getTM(parentTM, frame, frameBuffer);
            result.multiplyInverse(parentTM);
        } else {
            const Bases bases = basesOf(*m_parent, frameBuffer);
            result.changeBasis(bases.of(frame), bases.of(own));
        }
    }
    getTMForBufferRef(frameBuffer) = result;
    setDirtyRecursive();
}

Matrix4& ObjectNode::getTM(Matrix4& out, int frame, FrameBufferIterator* frameBuffer)
{
    const Matrix4 own_matrix = getTMForBuffer(frameBuffer);
    const int own = getRefFrame();
    if (frame == own || !m_parent || (frame == CharacterFrame && isCharacterRoot())) {
        out = own_matrix;
        return out;
    }
    Matrix4 result = own_matrix;
    if (own == ParentFrame) {
        Matrix4 parentTM;
        m_parent->getTM(parentTM, frame, frameBuffer);
        result.multiplyOrthonormal(parentTM);
    } else {
        const Bases bases = basesOf(*m_parent, frameBuffer);
        result.changeBasis(bases.of(own), bases.of(frame));
    }
    out = result;
    return out;
}

const Matrix4& ObjectNode::getWorldTM(FrameBufferIterator* frameBuffer)
{
    return worldTMInTree(frameBuffer, *topAncestor());
}

Matrix4 ObjectNode::computeWorldTM(FrameBufferIterator* frameBuffer)
{
    Matrix4 world = getTMForBuffer(frameBuffer);
    if (m_parent && getRefFrame() == ParentFrame)
        world.multiplyOrthonormal(m_parent->computeWorldTM(frameBuffer));
    return world;
}

const Matrix4& ObjectNode::worldTMInTree(FrameBufferIterator* frameBuffer, ObjectNode& top)
{
    if (frameBuffer && frameBuffer->isChanged()) {
        // Generations are never reused, so no cache of any tree can carry
        // the new one yet.
        top.m_treeGeneration = objectNodeFramesNextGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
        frameBuffer->setChanged(false);
    }
    if (m_worldTMGeneration == top.m_treeGeneration)
        return m_worldTMCache;
    Matrix4 world = getTMForBuffer(frameBuffer);
    if (m_parent && getRefFrame() == ParentFrame)
        world.multiplyOrthonormal(m_parent->worldTMInTree(frameBuffer, top));
    m_worldTMCache = world;
    // Read after the parents: a position change seen while they were worked
    // out has invalidated them again, and this result stands as the flag
    // did before generations.
    m_worldTMGeneration = top.m_treeGeneration;
    return m_worldTMCache;
}

bool ObjectNode::isBuffered()
{
    return false;
}

bool ObjectNode::keepsBufferedTM()
{
    return false;
}

const Matrix4& ObjectNode::getCurrentTM()
{
    return sharedIdentity();
}

Matrix4& ObjectNode::getCurrentTMRef()
{
    return scratchIdentity();
}

void ObjectNode::changeRefFrame(int frame)
{
    if (frame == ParentFrameAlias)
        frame = ParentFrame;
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 placement;
    getTM(placement, frame, current);
    getTMForBufferRef(current) = placement;
    setRefFrameValue(frame);
}

void ObjectNode::bindToFrameBuffer(FrameBufferIterator*) {}

// --- Baking ------------------------------------------------------------------

void ObjectNode::bake(QXData::AnimationData* data, bool force, FrameBufferIterator* frameBuffer,
                      ProgressClient* progress)
{
    createChannelsRecursive(data, force);
    if (frameBuffer)
        keySubtreeStepByStep(*this, m_name, *frameBuffer, progress,
                             [](FrameBufferIterator& position) { position.goToStartAndStep(); });
}

void ObjectNode::bakeFrom(QXData::AnimationData* data, int startFrame, bool force, FrameBufferIterator* frameBuffer,
                          ProgressClient* progress)
{
    createChannelsRecursive(data, force);
    if (frameBuffer)
        keySubtreeStepByStep(*this, m_name, *frameBuffer, progress,
                             [startFrame](FrameBufferIterator& position) { position.goToFrame(startFrame); });
}
