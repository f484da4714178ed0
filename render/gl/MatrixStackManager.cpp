/*
 * Holds the one manager the program shares, owned by a function-local static that starts out null.
 */
#include "render/gl/MatrixStackManager.h"

namespace {

std::unique_ptr<MatrixStackManager>& current()
{
    static std::unique_ptr<MatrixStackManager> manager;
    return manager;
}

} // namespace

MatrixStackManager::~MatrixStackManager() = default;

MatrixStackManager* MatrixStackManager::getCurrent()
{
    return current().get();
}

void MatrixStackManager::setCurrent(std::unique_ptr<MatrixStackManager> manager)
{
    // A second owner of the same object would delete it on assignment and keep the dangling
    // pointer.
    if (manager.get() == current().get()) {
        (void)manager.release(); // already owned as the current manager
        return;
    }
    current() = std::move(manager);
}
