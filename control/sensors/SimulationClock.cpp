/*
 * Looks up the world and its physics adapter on every call, so no pointer outlives a scene.
 */
#include "control/sensors/SimulationClock.h"

#include "scene/model/services/PhysicsAdapter.h"
#include "scene/nodes/tree/WorldAccessor.h"

float readSimulationTime()
{
    WorldAccessor* world = WorldAccessor::getInstance();
    PhysicsAdapter* adapter = world ? world->getPhysicsAdapter() : nullptr;
    return adapter ? adapter->getSimulationTime() : 0.0f;
}
