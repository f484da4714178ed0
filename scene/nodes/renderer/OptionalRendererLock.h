#pragma once

#include "scene/nodes/renderer/RendererLock.h"

// The renderer lock while there is a renderer to hold it: before the first
// renderer is made (a headless run, ticks on the evolution thread) nothing
// draws, so there is nothing to keep out. Like RendererLock, it takes
// nothing on the renderer's own thread.
class OptionalRendererLock : public RendererLock {
public:
    explicit OptionalRendererLock(Renderer* renderer) : RendererLock(renderer) {}
};
