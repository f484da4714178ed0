/*
 * Keeps a flag under a mutex and wakes waiters through a condition variable. Both waits finish in
 * takeLocked, which clears the flag for an auto-reset event before the lock is released, so one
 * signal cannot satisfy two waiters.
 */
#include "platform/os/Event.h"

namespace platform::os {

Event::Event(Reset reset, bool initiallySet) : m_manual(reset == Reset::Manual), m_set(initiallySet) {}

void Event::set()
{
    {
        std::lock_guard lock(m_mutex);
        m_set = true;
    }
    // An auto-reset event hands its signal to one waiter only.
    if (m_manual)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void Event::reset()
{
    std::lock_guard lock(m_mutex);
    m_set = false;
}

// The caller must hold m_mutex.
bool Event::takeLocked()
{
    if (!m_set)
        return false;
    if (!m_manual)
        m_set = false;
    return true;
}

void Event::wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_set; });
    takeLocked();
}

bool Event::waitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The result is not needed: takeLocked reads the flag under the same lock.
    m_changed.wait_for(lock, timeout, [this] { return m_set; });
    return takeLocked();
}

} // namespace platform::os
