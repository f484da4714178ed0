/*
 * Keeps the installed scene accessor in one process-wide atomic pointer, which it does not own,
 * and reads display units through it.
 */
#include "scene/nodes/tree/WorldAccessor.h"

#include <atomic>

namespace {

std::atomic<WorldAccessor*> installed{nullptr};

} // namespace

WorldAccessor* WorldAccessor::getInstance()
{
    return installed.load();
}

void WorldAccessor::setInstance(WorldAccessor* accessor)
{
    installed.store(accessor);
}

UnitSettings WorldAccessor::displayUnits()
{
    UnitSettings units;
    // Fetched once, so the null check and the call use the same pointer.
    if (WorldAccessor* world = getInstance())
        units.setAngleUnit(world->getAngleUnit());
    return units;
}
