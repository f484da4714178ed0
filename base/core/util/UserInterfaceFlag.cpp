/*
 * Holds the flag in an atomic, so reads and writes may overlap between threads.
 */
#include "base/core/util/UserInterfaceFlag.h"

#include <atomic>

namespace {

std::atomic<bool> userInterfaceFlag{false};

} // namespace

bool UserInterfaceFlag::isSet()
{
    return userInterfaceFlag.load();
}

void UserInterfaceFlag::set(bool on)
{
    userInterfaceFlag.store(on);
}
