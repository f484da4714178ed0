/*
 * Keeps the installed collision model creator in an atomic pointer; it is null until set, so
 * callers test it.
 */
#include "scene/nodes/RuntimeCollisionModelCreator.h"

#include <atomic>

namespace {

std::atomic<RuntimeCollisionModelCreator*> installed{nullptr};

} // namespace

RuntimeCollisionModelCreator* RuntimeCollisionModelCreator::getInstance()
{
    return installed.load();
}

void RuntimeCollisionModelCreator::setInstance(RuntimeCollisionModelCreator* creator)
{
    installed.store(creator);
}
