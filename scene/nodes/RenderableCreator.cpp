/*
 * Keeps the installed creator in an atomic pointer, null until one is set and never deleted here.
 */
#include "scene/nodes/RenderableCreator.h"

#include <atomic>

namespace {

std::atomic<RenderableCreator*> installed{nullptr};

} // namespace

RenderableCreator* RenderableCreator::getInstance()
{
    return installed.load();
}

void RenderableCreator::setInstance(RenderableCreator* creator)
{
    installed.store(creator);
}
