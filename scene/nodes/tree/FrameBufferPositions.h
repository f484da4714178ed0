#pragma once

class FrameBufferIterator;

// The process-wide frame-buffer positions (not owned). The current one is
// where nodes read and write their buffered transforms by default; the
// viewed one is what the user looks at. The World points both at its own
// iterators while it exists; a bake may point the current one elsewhere.
namespace FrameBufferPositions {

FrameBufferIterator* getCurrent();
void setCurrent(FrameBufferIterator* position);
FrameBufferIterator* getViewed();
void setViewed(FrameBufferIterator* position);

} // namespace FrameBufferPositions
