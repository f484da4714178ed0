#include "base/core/threads/EngineLock.h"

CriticalSection& getEngineLock()
{
    // Never destroyed: threads still running while the process exits may
    // take it after static objects have gone.
    static CriticalSection* const kLock = new CriticalSection(LockRank::kEngine, "engine lock");
    return *kLock;
}

namespace {
// Made during static initialisation, on the main thread, before any other
// thread can ask for it.
[[maybe_unused]] CriticalSection& engineLockAtStartUp = getEngineLock();
} // namespace
