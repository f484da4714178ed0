#pragma once

#include "scene/nodes/renderer/RendererLock.h"

// The renderer lock while there is a renderer to hold it: before the first
// renderer is made (a headless run, ticks on the evolution thread) nothing
// draws, so there is nothing to keep out. Like RendererLock, it takes
// nothing on the renderer's own thread.
class OptionalRendererLock {
public:
    explicit OptionalRendererLock(Renderer* renderer)
        : m_section(RendererLock::sectionToTake(renderer))
    {
        if (m_section)
            m_section->enter();
    }
    ~OptionalRendererLock()
    {
        if (m_section)
            m_section->leave();
    }
    OptionalRendererLock(const OptionalRendererLock&) = delete;
    OptionalRendererLock& operator=(const OptionalRendererLock&) = delete;

private:
    // The section itself rather than an optional RendererLock: g++ cannot
    // see through the optional that its lock is only released when taken,
    // and warns.
    CriticalSection* m_section;
};
