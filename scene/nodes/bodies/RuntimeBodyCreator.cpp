/*
 * Holds the installed creator in one atomic pointer; setInstance swaps it without deleting the old
 * one, so ownership stays outside.
 */
#include "scene/nodes/bodies/RuntimeBodyCreator.h"

#include <atomic>

namespace {

std::atomic<RuntimeBodyCreator*> installedBodyCreator{nullptr};

} // namespace

RuntimeBodyCreator* RuntimeBodyCreator::getInstance()
{
    return installedBodyCreator.load();
}

void RuntimeBodyCreator::setInstance(RuntimeBodyCreator* creator)
{
    installedBodyCreator.store(creator);
}
