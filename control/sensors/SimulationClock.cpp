#include "control/sensors/SimulationClock.h"

#include "scene/model/PhysicsAdapter.h"
#include "scene/nodes/WorldAccessor.h"

float readSimulationTime()
{
    WorldAccessor* world = WorldAccessor::getInstance();
    PhysicsAdapter* adapter = world ? world->getPhysicsAdapter() : nullptr;
    return adapter ? adapter->getSimulationTime() : 0.0f;
}
