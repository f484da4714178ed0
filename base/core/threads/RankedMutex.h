#pragma once

#include "base/core/threads/LockOrder.h"
#include "base/core/threads/LockRank.h"

#include <mutex>

// A plain (not recursive) lock with its rank in the program's lock order,
// for the short critical sections that take nothing else; std::lock_guard
// and std::unique_lock take it as they take a std::mutex. The checked
// builds stop on an inversion, naming both locks.
class RankedMutex {
public:
    RankedMutex(LockRank rank, const char* name)
#if defined(KESTROVA_CHECK_LOCK_ORDER)
        : m_rank(rank), m_name(name)
#endif
    {
        static_cast<void>(rank);
        static_cast<void>(name);
    }
    RankedMutex(const RankedMutex&) = delete;
    RankedMutex& operator=(const RankedMutex&) = delete;

    void lock()
    {
#if defined(KESTROVA_CHECK_LOCK_ORDER)
        LockOrder::checkBeforeTaking(this, m_rank, m_name);
#endif
        m_mutex.lock();
#if defined(KESTROVA_CHECK_LOCK_ORDER)
        LockOrder::taken(this, m_rank, m_name);
#endif
    }

    void unlock()
    {
#if defined(KESTROVA_CHECK_LOCK_ORDER)
        LockOrder::released(this);
#endif
        m_mutex.unlock();
    }

private:
    std::mutex m_mutex;
#if defined(KESTROVA_CHECK_LOCK_ORDER)
    LockRank m_rank;
    const char* m_name;
#endif
};
