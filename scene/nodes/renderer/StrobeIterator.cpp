/*
 * Advances the visible iterator one ghost per call, stopping at the range limit or the end of the
 * recording.
 */
#include "scene/nodes/renderer/StrobeIterator.h"

StrobeIterator::StrobeIterator(FrameBufferIterator& visible, StrobeSettings settings)
    : m_visible(visible),
      m_saved(visible),
      m_endFrame(static_cast<std::int64_t>(visible.getFrameNumber()) + settings.range),
      m_stepCount(settings.interval)
{
}

bool StrobeIterator::next()
{
    // An interval of 0 would never move: no ghost to show.
    if (m_stepCount == 0)
        return false;
    for (std::uint32_t step = 0; step < m_stepCount; ++step) {
        if (!m_visible.goOneStepForwardUnbounded())
            return false;
    }
    // From frame 100 with interval 12 and range 30, 112 and 124 pass, and 136 exceeds 130.
    return m_visible.getFrameNumber() <= m_endFrame;
}
