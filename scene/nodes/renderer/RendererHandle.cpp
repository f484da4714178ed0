/*
 * Forwards the live scene's requests to the attached renderer, so callers need no renderer pointer
 * of their own. Calls that may arrive with no renderer test the pointer first and then do nothing
 * or hand back their argument, while the factories and list calls go straight through it. Where a
 * RendererLock is made, it comes before the forwarded call and lasts to the end of the method, so
 * a result is already computed when the lock is released.
 */
#include "scene/nodes/renderer/RendererHandle.h"

#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererLock.h"
#include "scene/nodes/renderer/ViewportInput.h"

// Without a renderer the layout keeps the values the caller put in it, so nothing marks it as
// unanswered.
void RendererHandle::getViewportSettings(ViewportLayout& layout)
{
    if (renderer)
        renderer->getViewportSettings(layout);
}

void RendererHandle::setViewportSettings(const ViewportLayout& layout)
{
    // The lock can come before the null test because RendererLock accepts null: it then enters no
    // section and only counts the scope.
    const RendererLock drawing(renderer);
    if (renderer)
        renderer->setViewportSettings(layout);
}

void RendererHandle::getMaterialColour(const std::string& name, QX::Color& colour)
{
    if (renderer)
        renderer->getMaterialColour(name, colour);
}

void RendererHandle::deleteRenderables()
{
    if (renderer)
        renderer->deleteRenderables();
}

void RendererHandle::pause()
{
    if (renderer)
        renderer->pause();
}

void RendererHandle::resume()
{
    if (renderer)
        renderer->resume();
}

void RendererHandle::requestRedraw()
{
    if (renderer)
        renderer->requestRedraw();
}

AdvXMLParser::Element& RendererHandle::saveSceneMaterials(AdvXMLParser::Element& element)
{
    // Either way the caller gets an element it can go on writing to, never null.
    return renderer ? renderer->saveSceneMaterials(element) : element;
}

void RendererHandle::loadUserMaterials(const AdvXMLParser::Element& sceneMaterials)
{
    const RendererLock drawing(renderer);
    if (renderer)
        renderer->loadUserMaterials(sceneMaterials);
}

void RendererHandle::setMessage(const std::string& message)
{
    if (renderer)
        renderer->setMessage(message);
}

void RendererHandle::setCharacterEditView(bool characterEditing)
{
    const RendererLock drawing(renderer);
    if (renderer)
        renderer->setCharacterEditView(characterEditing);
}

void RendererHandle::clearMessage()
{
    if (renderer)
        renderer->setMessage(std::string());
}

void RendererHandle::refreshCurrentTool()
{
    // Two links can be absent here, the renderer and its input, and either one ends the call
    // quietly.
    if (!renderer)
        return;
    if (ViewportInput* input = renderer->getInput())
        input->refreshCurrentTool();
}

ViewportInput* RendererHandle::getInput()
{
    return renderer->getInput();
}

void RendererHandle::addRenderable(Renderable* renderable)
{
    // The guard would accept null, but the next call needs a renderer, so one must be attached
    // before this is used.
    const RendererLock drawing(renderer);
    renderer->addRenderable(renderable);
}

Renderable* RendererHandle::createRenderObject(const Geometry* geometry, const QX::Matrix4* matrix,
                                               RenderObjectOwner* owner, const std::string& label)
{
    const RendererLock drawing(renderer);
    return renderer->createRenderObject(geometry, matrix, owner, label);
}

Renderable* RendererHandle::createRenderObjectForGeometry(const Geometry* geometry, int bufferIndex,
                                                          RenderObjectOwner* owner, const std::string& label)
{
    const RendererLock drawing(renderer);
    return renderer->createRenderObjectForGeometry(geometry, bufferIndex, owner, label);
}

Renderable* RendererHandle::createRenderObjectForEvent(const Geometry* geometry, FrameBufferIterator* iterator,
                                                       int bufferIndex, RenderObjectOwner* owner,
                                                       const std::string& label)
{
    const RendererLock drawing(renderer);
    return renderer->createRenderObjectForEvent(geometry, iterator, bufferIndex, owner, label);
}

Renderable* RendererHandle::createCompoundRenderable(Renderable* head)
{
    return renderer->createCompoundRenderable(head);
}

Renderable* RendererHandle::createPhysicsDebug(PhysicsDebugDrawAPI* api)
{
    return renderer->createPhysicsDebug(api);
}

void RendererHandle::setAddToCachedList(bool cached)
{
    const RendererLock drawing(renderer);
    // The kept flag and the renderer's own setting change inside one lock scope, so a thread that
    // holds the lock doesn't see one without the other.
    addToCachedList = cached;
    renderer->setAddToCachedList(cached);
}
