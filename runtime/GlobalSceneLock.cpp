#include "runtime/GlobalSceneLock.h"

CriticalSection& getGlobalSceneLock()
{
    // Never destroyed: threads that end during exit may still take it.
    static CriticalSection* lock = new CriticalSection(LockRank::kGlobalScene, "global scene lock");
    return *lock;
}
