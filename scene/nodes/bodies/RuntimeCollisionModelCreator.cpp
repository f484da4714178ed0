/*
 * Publishes one creator to the whole process through an atomic pointer, which is null until
 * setInstance is called and is never deleted here.
 */
#include "scene/nodes/bodies/RuntimeCollisionModelCreator.h"

#include <atomic>

namespace {

std::atomic<RuntimeCollisionModelCreator*> installedCollisionModelCreator{nullptr};

} // namespace

RuntimeCollisionModelCreator* RuntimeCollisionModelCreator::getInstance()
{
    return installedCollisionModelCreator.load();
}

void RuntimeCollisionModelCreator::setInstance(RuntimeCollisionModelCreator* creator)
{
    installedCollisionModelCreator.store(creator);
}
