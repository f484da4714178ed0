#include "scene/nodes/renderer/RenderObjectOwner.h"

#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/tree/ObjectNode.h"

RenderObjectOwner::~RenderObjectOwner()
{
    releaseRenderObject();
}

void RenderObjectOwner::setRenderObject(Renderable* object)
{
    // A replaced object may live on in its compound after this owner is
    // gone: it must not keep pointing back at an owner that no longer holds it.
    if (m_renderObject && m_renderObject != object && m_renderObject->getOwner() == this)
        m_renderObject->setOwner(nullptr);
    m_renderObject = object;
    if (m_renderObject)
        m_renderObject->setOwner(this);
}

void RenderObjectOwner::releaseRenderObject()
{
    // The field is cleared first: leaving the container may destroy the
    // object together with its compound.
    Renderable* object = m_renderObject;
    if (!object)
        return;
    m_renderObject = nullptr;
    object->setOwner(nullptr);
    object->detachFromContainer();
}

// The draw modes and the fade colour below are read by the renderer thread
// for each frame, and the window's commands and physics ticks set them: each
// change holds the live scene's renderer lock.

void RenderObjectOwner::setDrawMode(int mode)
{
    if (!m_renderObject)
        return;
    const RendererLock drawing(RendererLock::liveRenderer());
    m_renderObject->setDrawMode(mode);
}

void RenderObjectOwner::setContainerMembersDrawMode(int mode)
{
    if (!m_renderObject)
        return;
    const RendererLock drawing(RendererLock::liveRenderer());
    if (Renderable* container = m_renderObject->getContainer())
        container->setMembersDrawMode(mode);
}

void RenderObjectOwner::setDrawModeFlag(unsigned mask, bool on)
{
    if (!m_renderObject)
        return;
    const RendererLock drawing(RendererLock::liveRenderer());
    m_renderObject->setDrawModeFlag(mask, on);
}

bool RenderObjectOwner::hasDrawModeFlags(unsigned mask)
{
    return m_renderObject && m_renderObject->hasDrawModeFlags(mask);
}

void RenderObjectOwner::setBufferedDrawModeFlag(unsigned mask, bool on, FrameBufferIterator& position)
{
    if (!m_renderObject)
        return;
    const RendererLock drawing(RendererLock::liveRenderer());
    m_renderObject->setBufferedDrawModeFlag(mask, on, position);
}

void RenderObjectOwner::setFadeColour(const QX::Color* colour, FadeSource* source)
{
    if (!m_renderObject)
        return;
    const RendererLock drawing(RendererLock::liveRenderer());
    m_renderObject->setFadeColour(colour, source);
}

Renderable* RenderObjectOwner::markRenderObjectDirty()
{
    if (m_renderObject)
        m_renderObject->setDirty();
    return m_renderObject;
}

std::unique_ptr<ObjectNode> RenderObjectOwner::clone()
{
    return nullptr;
}
