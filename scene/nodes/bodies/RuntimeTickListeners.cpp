/*
 * Shares one listener list through an atomic pointer that does not own it; storing null uninstalls
 * the list again.
 */
#include "scene/nodes/bodies/RuntimeTickListeners.h"

#include <atomic>

namespace {

std::atomic<RuntimeTickListeners*> installedTickListeners{nullptr};

} // namespace

RuntimeTickListeners* RuntimeTickListeners::getInstance()
{
    return installedTickListeners.load();
}

void RuntimeTickListeners::setInstance(RuntimeTickListeners* listeners)
{
    installedTickListeners.store(listeners);
}
