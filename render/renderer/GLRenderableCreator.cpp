/*
 * Allocates the drawables behind the creator interface and registers one shared creator.
 */
#include "render/renderer/GLRenderableCreator.h"

#include "render/renderer/CompoundRenderable.h"
#include "render/utility/PhysicsDebug.h"

Renderable* GLRenderableCreator::createCompoundRenderable(Renderable* head)
{
    return new CompoundRenderable(head);
}

Renderable* GLRenderableCreator::createPhysicsDebug(PhysicsDebugDrawAPI* api)
{
    return new UtilityGraphics::PhysicsDebug(api);
}

void GLRenderableCreator::install()
{
    // Static, so the installed pointer outlives this call and repeated installs pass the same
    // object.
    static GLRenderableCreator creator;
    RenderableCreator::setInstance(&creator);
}
