#pragma once

#include "base/core/framebuffer/FrameBufferIteratorGuard.h"
#include "scene/nodes/renderer/StrobeSettings.h"

#include <cstdint>

// Walks the visible iterator over the ghost frames of the strobe settings:
// visible + interval, visible + 2 * interval, ... up to visible + range, as
// far as they are recorded. The visible iterator is put back on its frame
// when the walk ends (marked changed, no listener told).
class StrobeIterator {
public:
    StrobeIterator(FrameBufferIterator& visible, StrobeSettings settings);

    // Moves on to the next ghost; false once none is left.
    bool next();

private:
    FrameBufferIterator& m_visible;
    FrameBufferIteratorGuard m_saved;
    std::int64_t m_endFrame;
    std::uint32_t m_stepCount;
};
