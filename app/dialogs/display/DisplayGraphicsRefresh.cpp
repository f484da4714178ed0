/*
 * Looks up the engine at each call and asks it to rebuild.
 */
#include "app/dialogs/display/DisplayGraphicsRefresh.h"

#include "runtime/OrvSEngine.h"

void EngineGraphicsRefresh::refreshGraphics()
{
    if (OrvSEngine* engine = OrvSEngine::getInstance())
        engine->refreshRenderObjects();
}
