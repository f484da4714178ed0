#pragma once

#include "base/core/threads/LockOrder.h"
#include "base/core/threads/LockRank.h"

#include <atomic>
#include <mutex>
#include <thread>

// A recursive lock: the thread that holds it may enter it again, and must
// leave it as often as it entered. Each lock has its rank in the program's
// one lock order (LockRank.h) and a name; the checked builds stop on an
// inversion, naming both locks.
class CriticalSection {
public:
    // An unordered lock, which the order check ignores: test doubles only.
    CriticalSection() = default;
    CriticalSection(LockRank rank, const char* name)
#if defined(KESTROVA_CHECK_LOCK_ORDER)
        : m_rank(rank), m_name(name)
#endif
    {
        static_cast<void>(rank);
        static_cast<void>(name);
    }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void enter()
    {
#if defined(KESTROVA_CHECK_LOCK_ORDER)
        LockOrder::checkBeforeTaking(this, m_rank, m_name);
#endif
        m_mutex.lock();
        if (m_depth++ == 0)
            m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
#if defined(KESTROVA_CHECK_LOCK_ORDER)
        LockOrder::taken(this, m_rank, m_name);
#endif
    }

    void leave()
    {
#if defined(KESTROVA_CHECK_LOCK_ORDER)
        LockOrder::released(this);
#endif
        if (--m_depth == 0)
            m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_mutex.unlock();
    }

    // Whether the calling thread holds the lock: only that thread ever
    // stores its own id here, so the answer about itself is exact.
    bool isHeldByCurrentThread() const
    {
        return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    // Holds a lock for its own lifetime, also when an exception passes.
    class Scope {
    public:
        explicit Scope(CriticalSection& section) : m_section(section) { m_section.enter(); }
        ~Scope() { m_section.leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CriticalSection& m_section;
    };

private:
    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    // Touched only by the holder.
    int m_depth = 0;
#if defined(KESTROVA_CHECK_LOCK_ORDER)
    LockRank m_rank = LockRank::kUnordered;
    const char* m_name = "unordered lock";
#endif
};
