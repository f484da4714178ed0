/*
 * Keeps the installed lookup in one atomic pointer, so threads can swap and read it without a
 * lock.
 */
#include "scene/nodes/bodies/CollisionSensorLookup.h"

#include <atomic>

namespace {

std::atomic<CollisionSensorLookup*> installedCollisionLookup{nullptr};

} // namespace

CollisionSensorLookup* CollisionSensorLookup::getInstance()
{
    return installedCollisionLookup.load();
}

void CollisionSensorLookup::setInstance(CollisionSensorLookup* lookup)
{
    installedCollisionLookup.store(lookup);
}
