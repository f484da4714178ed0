/*
 * Ends a renderable's links to its owner and container.
 */
#include "scene/nodes/renderer/Renderable.h"

#include "scene/nodes/renderer/RenderObjectOwner.h"

Renderable::~Renderable()
{
    // An owner that already points to another renderable keeps that link.
    if (m_owner && m_owner->getRenderObject() == this)
        m_owner->setRenderObject(nullptr);
}

void Renderable::detachFromContainer()
{
    if (m_container)
        m_container->detachRenderable(this);
}
