#include "platform/os/PeriodicTimer.h"

#include <sys/prctl.h>
#include <system_error>

namespace platform::os {

PeriodicTimer::PeriodicTimer(std::function<void()> tick) : m_tick(std::move(tick)) {}

PeriodicTimer::~PeriodicTimer()
{
    {
        std::lock_guard lock(m_mutex);
        m_shutdown = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool PeriodicTimer::start(std::chrono::milliseconds period)
{
    {
        // The thread is made under the lock, so that it sees itself
        // assigned before its first look at the state.
        std::lock_guard lock(m_mutex);
        ++m_generation;
        m_active = period.count() > 0;
        if (!m_active)
            return false;
        m_period = period;
        m_next = Clock::now() + m_period;
        if (!m_thread.joinable()) {
            try {
                m_thread.start([this] { run(); });
            } catch (const std::system_error&) {
                m_active = false;
                return false;
            }
        }
    }
    m_changed.notify_all();
    return true;
}

void PeriodicTimer::stop()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_generation;
        m_active = false;
    }
    m_changed.notify_all();
}

bool PeriodicTimer::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_active;
}

void PeriodicTimer::run()
{
    // Timer slack is per thread: the finest resolution is asked for this
    // thread only and goes away with it.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    std::unique_lock lock(m_mutex);
    while (!m_shutdown) {
        if (!m_active) {
            m_changed.wait(lock);
            continue;
        }
        const std::uint64_t generation = m_generation;
        const bool interrupted = m_changed.wait_until(lock, m_next, [&] {
            return m_shutdown || m_generation != generation;
        });
        if (interrupted)
            continue;
        const Clock::time_point now = Clock::now();
        do
            m_next += m_period;
        while (m_next <= now);
        lock.unlock();
        m_tick();
        lock.lock();
    }
}

} // namespace platform::os
