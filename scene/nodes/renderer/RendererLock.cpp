/*
 * Finds the live scene's handle and renderer by asking the world instance anew on each call, with
 * null passed along at every missing link, and supplies the replaceable defaults behind the lock
 * checks.
 */
#include "scene/nodes/renderer/RendererLock.h"

#include "base/core/threads/LockOrder.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <cstdio>
#include <cstdlib>

RendererHandle* RendererLock::liveHandle()
{
    WorldAccessor* world = WorldAccessor::getInstance();
    return world ? world->getRendererHandle() : nullptr;
}

Renderer* RendererLock::liveRenderer()
{
    RendererHandle* handle = liveHandle();
    // A handle can exist before a renderer is attached, so null here covers both cases.
    return handle ? handle->renderer : nullptr;
}

// Weak, so the definition a test executable carries takes its place.
__attribute__((weak)) void reportUnlockedChange(const char* state)
{
    if constexpr (LockOrder::kLockOrderChecked) {
        std::fprintf(stderr, "%s changed without the renderer lock\n", state);
        std::abort();
    }
}

__attribute__((weak)) bool unlockedChangeCheckedWithoutRenderer()
{
    return false;
}
