/*
 * Hands control to the libraries' own registration routines one after another, then adds AVIIO to
 * the factory last, through a direct call of its own.
 */
#include "app/shell/KestrovaRegistration.h"

#include "evolution/EvolutionRegistration.h"
#include "fileio/AVIIO.h"
#include "fileio/FileIORegistration.h"
#include "render/renderer/RenderRegistration.h"
#include "runtime/RuntimeRegistration.h"
#include "tools/ToolRegistration.h"

void registerKestrovaClasses()
{
    registerLibrariesUpToRuntime();
    registerEvolutionClasses();
    registerToolClasses();
    registerRenderClasses();
    registerFileIOClasses();
    AVIIO::registerInFactory();
}
