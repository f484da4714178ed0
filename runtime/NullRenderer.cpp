#include "runtime/NullRenderer.h"

#include "scene/nodes/renderer/Renderable.h"

NullRenderer::NullRenderer() = default;

NullRenderer::~NullRenderer() = default;

NullRenderer& NullRenderer::getInstance()
{
    static NullRenderer instance;
    return instance;
}

const std::string& NullRenderer::getFontName()
{
    static const std::string kNone;
    return kNone;
}

CriticalSection& NullRenderer::getCriticalSection()
{
    static CriticalSection lock(LockRank::kRenderer, "renderer lock (null renderer)");
    return lock;
}

void NullRenderer::addRenderable(Renderable* renderable)
{
    if (renderable)
        m_held.emplace_back(renderable);
}

void NullRenderer::deleteRenderables()
{
    // Moved out first: a renderable going may reach its owner, which may
    // ask this renderer for more.
    std::vector<std::unique_ptr<Renderable>> leaving;
    leaving.swap(m_held);
    leaving.clear();
}
