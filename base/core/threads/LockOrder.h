#pragma once

#include "base/core/threads/LockRank.h"

// The check of the lock order (LockRank.h): a record, per thread, of the
// ranked locks it holds. Taking a lock of a lower rank than one held, or any
// ranked lock while a leaf is held, stops the program at once with a line
// naming both locks on standard error. Re-entering a lock the thread holds
// is always allowed. The locks call it only where kLockOrderChecked is set;
// the functions themselves exist in every build, so the check is tested
// everywhere.
namespace LockOrder {

#if defined(KESTROVA_CHECK_LOCK_ORDER)
inline constexpr bool kLockOrderChecked = true;
#else
inline constexpr bool kLockOrderChecked = false;
#endif

// How many ranked locks one thread may hold at once; more stops the program
// too (a lock left unreleased on a path).
inline constexpr int kMaxHeldLocks = 64;

// Before blocking on the lock: stops the program when taking it would
// break the order. Nothing is recorded.
void checkBeforeTaking(const void* lock, LockRank rank, const char* name);
// The lock was taken (again, when the thread holds it).
void taken(const void* lock, LockRank rank, const char* name);
// The lock was released once.
void released(const void* lock);
// Whether this thread holds a ranked lock of that rank.
bool holdsRank(LockRank rank);

} // namespace LockOrder
