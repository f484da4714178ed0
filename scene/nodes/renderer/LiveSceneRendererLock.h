#pragma once

#include "scene/nodes/renderer/OptionalRendererLock.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/WorldAccessor.h"

// The renderer lock of the live scene's renderer for its own lifetime, for a
// change of what that renderer reads made by code that holds no renderer of
// its own (a node, the selection). Without a live scene or a renderer
// nothing draws, so nothing is held.
class LiveSceneRendererLock {
public:
    LiveSceneRendererLock() : m_lock(liveRenderer()) {}
    LiveSceneRendererLock(const LiveSceneRendererLock&) = delete;
    LiveSceneRendererLock& operator=(const LiveSceneRendererLock&) = delete;

    // The live scene's renderer handle, or null.
    static RendererHandle* liveHandle()
    {
        WorldAccessor* world = WorldAccessor::getInstance();
        return world ? world->getRendererHandle() : nullptr;
    }

private:
    static Renderer* liveRenderer()
    {
        RendererHandle* handle = liveHandle();
        return handle ? handle->renderer : nullptr;
    }

    OptionalRendererLock m_lock;
};
