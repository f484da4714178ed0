/*
 * Forwards each start-up request to the one OglRenderer instance. install hands RendererStarter a
 * function-local static, so the registered pointer stays valid until the program exits.
 */
#include "render/renderer/OglRendererStarter.h"

#include "render/renderer/OglRenderer.h"

Renderer* OglRendererStarter::attachToWindow(platform::ui::Widget* view)
{
    return OglRenderer::getInstance().attachToWindow(view);
}

Renderer* OglRendererStarter::initialiseIfNeeded()
{
    return OglRenderer::getInstance().initialiseIfNeeded();
}

Renderer* OglRendererStarter::start()
{
    return OglRenderer::getInstance().startRenderer();
}

void OglRendererStarter::install()
{
    static OglRendererStarter starter;
    RendererStarter::setInstance(&starter);
}
