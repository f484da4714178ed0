/*
 * Swaps pointers to live matrices for recorded ones during a ghost pass. The constructor maps the
 * address of each buffered object's transform to its buffer index and becomes the thread's current
 * ghost, which resolve consults. Ghosts may nest, each restoring the outer one, so they must end
 * in reverse order, and the iterator must outlive its ghost.
 */
#include "render/gl/GhostFrame.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/HasBufferedTM.h"

namespace {

constexpr int kShared = -1;

thread_local GhostFrame* tGhost = nullptr;

} // namespace

GhostFrame::GhostFrame(const FrameBufferIterator& frame) : m_frame(frame), m_outer(tGhost)
{
    const FrameBuffer* buffer = frame.getFrameBuffer();
    const int count = buffer ? buffer->getTMCount() : 0;
    m_indices.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        HasBufferedTM* object = buffer->getBufferedTMObject(index);
        if (!object)
            continue;
        // Objects without a transform of their own all hand out one shared
        // identity; nobody's ghost may be drawn with it.
        const auto [entry, added] = m_indices.emplace(&object->getTMToBuffer(), index);
        // One address now stands for several indices, so resolve falls back to the live matrix.
        if (!added)
            entry->second = kShared;
    }
    tGhost = this;
}

GhostFrame::~GhostFrame()
{
    tGhost = m_outer;
}

const QX::Matrix4* GhostFrame::resolve(const QX::Matrix4* live)
{
    if (!tGhost || !live)
        return live;
    const auto found = tGhost->m_indices.find(live);
    if (found == tGhost->m_indices.end() || found->second == kShared || tGhost->m_frame.isOnLiveFrame())
        return live;
    return &tGhost->m_frame.getBufferedTM(found->second);
}
