/*
 * Makes compound renderables with new, and registers one static creator that lasts as long as the
 * program.
 */
#include "render/GLRenderableCreator.h"

#include "render/CompoundRenderable.h"

Renderable* GLRenderableCreator::createCompoundRenderable(Renderable* head)
{
    return new CompoundRenderable(head);
}

void GLRenderableCreator::install()
{
    static GLRenderableCreator creator;
    RenderableCreator::setInstance(&creator);
}
