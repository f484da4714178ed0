/*
 * Keeps the installed body creator in an atomic pointer, null until set and never deleted here.
 */
#include "scene/nodes/RuntimeBodyCreator.h"

#include <atomic>

namespace {

std::atomic<RuntimeBodyCreator*> installed{nullptr};

} // namespace

RuntimeBodyCreator* RuntimeBodyCreator::getInstance()
{
    return installed.load();
}

void RuntimeBodyCreator::setInstance(RuntimeBodyCreator* creator)
{
    installed.store(creator);
}
