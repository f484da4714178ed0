#include "runtime/RuntimeRegistration.h"

#include "physics/sim/MainPhysicsAdapter.h"
#include "runtime/GraphEngine.h"
#include "runtime/GraphEngineData.h"

void registerRuntimeClasses()
{
    MainPhysicsAdapter::registerProperties();
    GraphEngine::registerBindings();
    QXData::GraphEngineData::registerBindings();
}
