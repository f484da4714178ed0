/*
 * Keeps the installed creator in an atomic pointer; installing another replaces it without
 * deleting the old one.
 */
#include "scene/nodes/renderer/RenderableCreator.h"

#include <atomic>

namespace {

std::atomic<RenderableCreator*> installedCreator{nullptr};

} // namespace

RenderableCreator* RenderableCreator::getInstance()
{
    return installedCreator.load();
}

void RenderableCreator::setInstance(RenderableCreator* creator)
{
    installedCreator.store(creator);
}
