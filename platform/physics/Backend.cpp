/*
 * Keeps the process's current physics backend behind a mutex and makes the default one only when
 * asked while none is installed.
 */
#include "platform/physics/Backend.h"

#include "platform/physics/detail/OdeBackend.h"

#include <mutex>

namespace platform::physics {
namespace {

std::mutex installMutex;
std::shared_ptr<Backend> installed;

} // namespace

void installBackend(std::shared_ptr<Backend> backend)
{
    std::lock_guard lock(installMutex);
    installed = std::move(backend);
}

std::shared_ptr<Backend> installedBackend()
{
    std::lock_guard lock(installMutex);
    if (!installed)
        installed = makeOdeBackend();
    // The caller shares ownership, so a later installBackend cannot destroy a backend still in
    // use.
    return installed;
}

} // namespace platform::physics
