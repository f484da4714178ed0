/*
 * Keeps the installed tick listeners object in an atomic pointer, null until set and never deleted
 * here.
 */
#include "scene/nodes/RuntimeTickListeners.h"

#include <atomic>

namespace {

std::atomic<RuntimeTickListeners*> installed{nullptr};

} // namespace

RuntimeTickListeners* RuntimeTickListeners::getInstance()
{
    return installed.load();
}

void RuntimeTickListeners::setInstance(RuntimeTickListeners* listeners)
{
    installed.store(listeners);
}
