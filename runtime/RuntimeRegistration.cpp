#include "runtime/RuntimeRegistration.h"

#include "base/expr/values/ReflectionRegistry.h"
#include "runtime/GraphEngine.h"
#include "runtime/GraphEngineData.h"
#include "runtime/RuntimeEngine.h"

void registerRuntimeClasses()
{
    // The engine's names, then the physics adapter's debug-draw switches.
    RuntimeEngine::registerScriptNames(ReflectionRegistry::getInstance());
    GraphEngine::registerBindings();
    QXData::GraphEngineData::registerBindings();
}
