/*
 * Keeps the installed starter in an atomic pointer, so one thread can install while another reads.
 */
#include "scene/nodes/renderer/RendererStarter.h"

#include <atomic>

namespace {

std::atomic<RendererStarter*> installedStarter{nullptr};

} // namespace

RendererStarter* RendererStarter::getInstance()
{
    return installedStarter.load();
}

void RendererStarter::setInstance(RendererStarter* starter)
{
    installedStarter.store(starter);
}
