#pragma once

#include "scene/nodes/RendererLock.h"

#include <optional>

// The renderer lock while there is a renderer to hold it: before the first
// renderer is made (a headless run, ticks on the evolution thread) nothing
// draws, so there is nothing to keep out.
class OptionalRendererLock {
public:
    explicit OptionalRendererLock(Renderer* renderer)
    {
        if (renderer)
            m_lock.emplace(*renderer);
    }
    OptionalRendererLock(const OptionalRendererLock&) = delete;
    OptionalRendererLock& operator=(const OptionalRendererLock&) = delete;

private:
    std::optional<RendererLock> m_lock;
};
