#include "scene/model/document/LiveFrameScope.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/RendererLock.h"

#include <exception>

LiveFrameScope::LiveFrameScope(World& world) : m_world(world)
{
    RendererLock lock(world.getRenderer().renderer);
    m_restored = world.getFrameBuffer().restoreLiveTMs();
}

LiveFrameScope::~LiveFrameScope()
{
    if (!m_restored)
        return;
    RendererLock lock(m_world.getRenderer().renderer);
    FrameBuffer& buffer = m_world.getFrameBuffer();
    try {
        buffer.applyFrame(buffer.getVisibleIterator());
    } catch (const std::exception&) {
        // Keeping the scene's transforms again can run out of memory; the
        // view then shows the scene until the next frame is shown, and a
        // destructor must not throw.
    }
}
