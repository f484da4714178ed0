/*
 * Keeps the installed starter in an atomic pointer, null until set and never deleted here.
 */
#include "scene/nodes/RendererStarter.h"

#include <atomic>

namespace {

std::atomic<RendererStarter*> installed{nullptr};

} // namespace

RendererStarter* RendererStarter::getInstance()
{
    return installed.load();
}

void RendererStarter::setInstance(RendererStarter* starter)
{
    installed.store(starter);
}
