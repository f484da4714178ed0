/*
 * Holds the one shared lookup in an atomic raw pointer, null until set and not owned here.
 */
#include "scene/nodes/CollisionSensorLookup.h"

#include <atomic>

namespace {

std::atomic<CollisionSensorLookup*> installed{nullptr};

} // namespace

CollisionSensorLookup* CollisionSensorLookup::getInstance()
{
    return installed.load();
}

void CollisionSensorLookup::setInstance(CollisionSensorLookup* lookup)
{
    installed.store(lookup);
}
