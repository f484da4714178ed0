#pragma once

#include "base/core/threads/CriticalSection.h"
#include "scene/nodes/renderer/Renderer.h"

// Holds the renderer lock for its own lifetime, so a change of what the
// renderer reads never interleaves with a frame being drawn. Nests on one
// thread.
class RendererLock {
public:
    explicit RendererLock(Renderer& renderer) : m_scope(renderer.getCriticalSection()) {}
    RendererLock(const RendererLock&) = delete;
    RendererLock& operator=(const RendererLock&) = delete;

private:
    CriticalSection::Scope m_scope;
};
