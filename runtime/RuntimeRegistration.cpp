#include "runtime/RuntimeRegistration.h"

#include "base/expr/values/ReflectionRegistry.h"
#include "runtime/RuntimeEngine.h"

void registerRuntimeClasses()
{
    RuntimeEngine::registerScriptNames(ReflectionRegistry::getInstance());
}
