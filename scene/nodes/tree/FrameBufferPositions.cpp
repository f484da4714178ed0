#include "scene/nodes/tree/FrameBufferPositions.h"

#include <atomic>

namespace FrameBufferPositions {

namespace {

// Read without a lock by every thread that touches nodes.
std::atomic<FrameBufferIterator*> current{nullptr};
std::atomic<FrameBufferIterator*> viewed{nullptr};

} // namespace

FrameBufferIterator* getCurrent()
{
    return current.load();
}

void setCurrent(FrameBufferIterator* position)
{
    current.store(position);
}

FrameBufferIterator* getViewed()
{
    return viewed.load();
}

void setViewed(FrameBufferIterator* position)
{
    viewed.store(position);
}

} // namespace FrameBufferPositions
