#include "runtime/RuntimeRegistration.h"

#include "physics/sim/MainPhysicsAdapter.h"

void registerRuntimeClasses()
{
    MainPhysicsAdapter::registerProperties();
}
