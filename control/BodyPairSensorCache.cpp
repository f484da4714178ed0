/*
 * Keeps one process-wide pointer to the installed cache in an atomic, without taking ownership of
 * it.
 */
#include "control/BodyPairSensorCache.h"

#include <atomic>

namespace {

std::atomic<BodyPairSensorCache*> installed{nullptr};

} // namespace

BodyPairSensorCache* BodyPairSensorCache::getInstance()
{
    return installed.load();
}

void BodyPairSensorCache::setInstance(BodyPairSensorCache* cache)
{
    installed.store(cache);
}
