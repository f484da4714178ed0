#pragma once

#include "base/core/threads/CriticalSection.h"
#include "scene/nodes/renderer/Renderer.h"

// Holds the renderer lock for its own lifetime, so a change of what the
// renderer reads never interleaves with a frame being drawn. Nests on one
// thread. On the renderer's own thread it takes nothing: the work there was
// handed over by a thread that holds the lock while it waits, and taking it
// again from this thread would wait for ever.
class RendererLock {
public:
    explicit RendererLock(Renderer& renderer) : RendererLock(&renderer) {}
    ~RendererLock()
    {
        if (m_section)
            m_section->leave();
    }
    RendererLock(const RendererLock&) = delete;
    RendererLock& operator=(const RendererLock&) = delete;

protected:
    // Takes nothing for a null renderer.
    explicit RendererLock(Renderer* renderer) : m_section(sectionToTake(renderer))
    {
        if (m_section)
            m_section->enter();
    }

private:
    // The lock the calling thread must take to change what the renderer
    // reads: none without a renderer or on the renderer's own thread.
    static CriticalSection* sectionToTake(Renderer* renderer)
    {
        if (!renderer || renderer->isOwnThread())
            return nullptr;
        return &renderer->getCriticalSection();
    }

    CriticalSection* m_section;
};
