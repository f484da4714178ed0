/*
 * Gives every renderer its shared defaults: a job runs under the renderer lock with the context
 * current, while factories and start-up calls go to the installed creator or starter and answer
 * null without one.
 */
#include "scene/nodes/renderer/Renderer.h"

#include "scene/nodes/renderer/GLScope.h"
#include "scene/nodes/renderer/RenderableCreator.h"
#include "scene/nodes/renderer/RendererStarter.h"

void Renderer::withContext(const std::function<void()>& job)
{
    // The lock is taken before the GL scope and, since locals are destroyed in reverse order, left
    // after it, even when the job throws.
    CriticalSection::Scope lock(getCriticalSection());
    GLScope scope(*this);
    job();
}

Renderer::RenderableTypes Renderer::getDefaultRenderableTypes()
{
    return RenderableTypes();
}

Renderable* Renderer::createCompoundRenderable(Renderable* head)
{
    RenderableCreator* creator = RenderableCreator::getInstance();
    return creator ? creator->createCompoundRenderable(head) : nullptr;
}

Renderable* Renderer::createPhysicsDebug(PhysicsDebugDrawAPI* api)
{
    RenderableCreator* creator = RenderableCreator::getInstance();
    return creator ? creator->createPhysicsDebug(api) : nullptr;
}

Renderer* Renderer::attachToWindow(platform::ui::Widget* view)
{
    RendererStarter* starter = RendererStarter::getInstance();
    return starter ? starter->attachToWindow(view) : nullptr;
}

Renderer* Renderer::initialiseIfNeeded()
{
    RendererStarter* starter = RendererStarter::getInstance();
    return starter ? starter->initialiseIfNeeded() : nullptr;
}

Renderer* Renderer::start()
{
    // The starter is looked up on each call, so one installed later is used from then on.
    RendererStarter* starter = RendererStarter::getInstance();
    return starter ? starter->start() : nullptr;
}
