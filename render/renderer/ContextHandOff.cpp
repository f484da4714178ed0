/*
 * Queues pointers to jobs that live on their callers' stacks, which stay valid because run waits
 * for done. One mutex guards the queue and the flags, and one condition variable wakes both sides,
 * hence notify_all.
 */
#include "render/renderer/ContextHandOff.h"

void ContextHandOff::open()
{
    std::lock_guard guard(m_mutex);
    m_open = true;
}

void ContextHandOff::close()
{
    std::lock_guard guard(m_mutex);
    m_open = false;
    m_changed.notify_all();
}

bool ContextHandOff::isOpen() const
{
    std::lock_guard guard(m_mutex);
    return m_open;
}

bool ContextHandOff::run(const std::function<void()>& job)
{
    Job entry{&job, nullptr};
    std::unique_lock guard(m_mutex);
    if (!m_open)
        return false;
    m_jobs.push_back(&entry);
    m_changed.notify_all();
    // Closing does not end this wait. The serving thread must not call run: it would wait for
    // itself.
    m_changed.wait(guard, [&] { return entry.done; });
    if (entry.error)
        std::rethrow_exception(entry.error);
    return true;
}

void ContextHandOff::serve()
{
    std::unique_lock guard(m_mutex);
    for (;;) {
        m_changed.wait(guard, [&] { return !m_jobs.empty() || !m_open; });
        // Jobs handed over before close still run: their callers wait.
        if (m_jobs.empty())
            return;
        Job* job = m_jobs.front();
        m_jobs.pop_front();
        // Unlocked while the job runs, so other threads can queue theirs.
        guard.unlock();
        try {
            (*job->work)();
        } catch (...) {
            // Passed on to the caller, who rethrows it.
            job->error = std::current_exception();
        }
        guard.lock();
        job->done = true;
        m_changed.notify_all();
    }
}
