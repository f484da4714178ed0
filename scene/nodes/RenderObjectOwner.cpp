/*
 * Links an owner and its render object in both directions and passes draw-mode changes on while an
 * object is held; without one the calls do nothing.
 */
#include "scene/nodes/RenderObjectOwner.h"

RenderObjectOwner::~RenderObjectOwner()
{
    if (!m_renderObject)
        return;
    // The back pointer goes first, so the object no longer names this owner while it leaves its
    // container.
    m_renderObject->setOwner(nullptr);
    m_renderObject->detachFromContainer();
}

void RenderObjectOwner::setRenderObject(Renderable* object)
{
    m_renderObject = object;
    if (m_renderObject)
        m_renderObject->setOwner(this);
}

void RenderObjectOwner::releaseRenderObject()
{
    if (!m_renderObject)
        return;
    m_renderObject->setOwner(nullptr);
    m_renderObject->detachFromContainer();
    // Clearing the pointer keeps the destructor from detaching the same object again.
    m_renderObject = nullptr;
}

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

Renderable* RenderObjectOwner::markRenderObjectDirty()
{
    if (m_renderObject)
        m_renderObject->setDirty();
    // Null tells the caller that there was nothing to mark.
    return m_renderObject;
}
