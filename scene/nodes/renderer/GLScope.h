#pragma once

#include "scene/nodes/renderer/Renderer.h"

// The renderer lock and drawing context held from beginGL to endGL, left on
// every way out. Where the lock is already held for the calling thread's job
// (tool calls run on the renderer's thread), beginGL does not wait for it.
class GLScope {
public:
    explicit GLScope(Renderer& renderer) : m_renderer(renderer) { m_renderer.beginGL(); }
    ~GLScope() { m_renderer.endGL(); }
    GLScope(const GLScope&) = delete;
    GLScope& operator=(const GLScope&) = delete;

private:
    Renderer& m_renderer;
};
