#pragma once

#include "base/core/framebuffer/FrameBufferIterator.h"

// Saves an iterator's position and puts it back when the scope ends, so a
// look at another frame leaves the iterator where it was. Putting it back
// sets the changed flag and tells no listener.
class FrameBufferIteratorGuard {
public:
    explicit FrameBufferIteratorGuard(FrameBufferIterator& iterator) : m_iterator(iterator), m_saved(iterator) {}
    ~FrameBufferIteratorGuard() { m_iterator = m_saved; }
    FrameBufferIteratorGuard(const FrameBufferIteratorGuard&) = delete;
    FrameBufferIteratorGuard& operator=(const FrameBufferIteratorGuard&) = delete;

private:
    FrameBufferIterator& m_iterator;
    FrameBufferIterator m_saved;
};
