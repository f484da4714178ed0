/*
 * Keeps, for each thread, an array of the ranked locks it holds, in the order they were first
 * taken. A lock calls checkBeforeTaking before it blocks, taken once it has its mutex, and
 * released just before giving the mutex up. As the record is thread-local, these functions need no
 * lock of their own.
 */
#include "base/core/threads/LockOrder.h"

#include <cstdio>
#include <cstdlib>

namespace LockOrder {

namespace {

struct HeldLock {
    const void* lock;
    LockRank rank;
    const char* name;
    // Entries not yet matched by a release; the record goes when this reaches 0.
    int count;
};

// Plain arrays: a thread's record needs no destructor, so locks taken while
// the thread's other thread-locals are being destroyed are still recorded.
thread_local HeldLock t_heldLocks[kMaxHeldLocks];
thread_local int t_heldCount = 0;

int findHeld(const void* lock)
{
    for (int i = t_heldCount - 1; i >= 0; --i) {
        if (t_heldLocks[i].lock == lock)
            return i;
    }
    return -1;
}

[[noreturn]] void stopOnInversion(const char* name, LockRank rank, const HeldLock& held)
{
    std::fprintf(stderr, "Lock order violated: taking \"%s\" (rank %d) while holding \"%s\" (rank %d)\n",
                 name ? name : "?", static_cast<int>(rank), held.name ? held.name : "?",
                 static_cast<int>(held.rank));
    std::fflush(stderr);
    std::abort();
}

// The held lock that taking one of this rank would invert, or null.
const HeldLock* invertedBy(LockRank rank)
{
    const HeldLock* worst = nullptr;
    for (int i = 0; i < t_heldCount; ++i) {
        const HeldLock& held = t_heldLocks[i];
        // Tested apart from the comparison below, which would let a second leaf pass as an equal
        // rank.
        if (held.rank == LockRank::kLeaf)
            return &held;
        // Equal ranks pass. The highest offender is reported: with 400, 600 and 700 held, taking
        // 500 names the lock at 700.
        if (held.rank > rank && (!worst || held.rank > worst->rank))
            worst = &held;
    }
    return worst;
}

} // namespace

void checkBeforeTaking(const void* lock, LockRank rank, const char* name)
{
    // Re-entry is let through before ranks are compared, since a higher lock may have been taken
    // in between.
    if (rank == LockRank::kUnordered || findHeld(lock) >= 0)
        return;
    if (const HeldLock* held = invertedBy(rank))
        stopOnInversion(name, rank, *held);
}

void taken(const void* lock, LockRank rank, const char* name)
{
    if (rank == LockRank::kUnordered)
        return;
    if (const int at = findHeld(lock); at >= 0) {
        ++t_heldLocks[at].count;
        return;
    }
    if (t_heldCount == kMaxHeldLocks) {
        std::fprintf(stderr, "Lock order check: more than %d locks held, taking \"%s\"\n", kMaxHeldLocks,
                     name ? name : "?");
        std::abort();
    }
    t_heldLocks[t_heldCount++] = HeldLock{lock, rank, name, 1};
}

void released(const void* lock)
{
    const int at = findHeld(lock);
    // Unordered locks were never recorded, so they end here, as does a release that leaves an
    // outer entry.
    if (at < 0 || --t_heldLocks[at].count > 0)
        return;
    // Locks may be released in any order, so the gap is closed: A, B, C without A becomes B, C.
    for (int i = at; i + 1 < t_heldCount; ++i)
        t_heldLocks[i] = t_heldLocks[i + 1];
    --t_heldCount;
}

bool holdsRank(LockRank rank)
{
    for (int i = 0; i < t_heldCount; ++i) {
        if (t_heldLocks[i].rank == rank)
            return true;
    }
    return false;
}

} // namespace LockOrder
