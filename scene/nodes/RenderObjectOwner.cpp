#include "scene/nodes/RenderObjectOwner.h"

RenderObjectOwner::~RenderObjectOwner() = default;

void RenderObjectOwner::setDrawMode(int mode)
{
    if (m_renderObject)
        m_renderObject->setDrawMode(mode);
}

void RenderObjectOwner::setDrawModeFlag(unsigned mask, bool on)
{
    if (m_renderObject)
        m_renderObject->setDrawModeFlag(mask, on);
}

void RenderObjectOwner::setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position)
{
    if (m_renderObject)
        m_renderObject->setBufferedDrawModeFlag(mask, on, position);
}

void RenderObjectOwner::markRenderObjectDirty()
{
    if (m_renderObject)
        m_renderObject->markDirty();
}
