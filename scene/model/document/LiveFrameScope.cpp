#include "scene/model/document/LiveFrameScope.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "scene/model/document/World.h"
#include "scene/nodes/renderer/OptionalRendererLock.h"

LiveFrameScope::LiveFrameScope(World& world) : m_world(world)
{
    OptionalRendererLock lock(world.getRenderer().renderer);
    m_restored = world.getFrameBuffer().restoreLiveTMs();
}

LiveFrameScope::~LiveFrameScope()
{
    if (!m_restored)
        return;
    OptionalRendererLock lock(m_world.getRenderer().renderer);
    FrameBuffer& buffer = m_world.getFrameBuffer();
    buffer.applyFrame(buffer.getVisibleIterator());
}
