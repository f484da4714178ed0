#include "platform/os/SystemThread.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace platform::os {

SystemThread::~SystemThread()
{
    if (!m_thread.joinable())
        return;
    if (isCurrent()) {
        std::fputs("platform::os::SystemThread destroyed by its own thread\n", stderr);
        std::abort();
    }
    m_thread.join();
}

void SystemThread::start(std::function<void()> body)
{
    if (m_thread.joinable())
        throw std::logic_error("SystemThread::start: a thread is still held");
    {
        std::lock_guard lock(m_mutex);
        m_kernelId = kNotBegun;
        m_pendingPriority.reset();
    }
    m_thread = std::thread([this, body = std::move(body)] {
        enter();
        body();
        leave();
    });
    m_id.store(m_thread.get_id());
}

void SystemThread::enter()
{
    m_id.store(std::this_thread::get_id());
    std::lock_guard lock(m_mutex);
    m_kernelId = detail::currentKernelThreadId();
    if (m_pendingPriority)
        detail::setThreadPriority(m_kernelId, *m_pendingPriority);
    m_pendingPriority.reset();
}

void SystemThread::leave()
{
    // The kernel may hand the id to another thread from now on.
    std::lock_guard lock(m_mutex);
    m_kernelId = kEnded;
}

void SystemThread::join()
{
    // Asked first: the body must not read the thread object that its
    // starter may still be assigning.
    if (isCurrent())
        throw std::logic_error("SystemThread::join: a thread cannot wait for itself");
    if (!m_thread.joinable())
        return;
    m_thread.join();
    // The system may give the id to a new thread from now on.
    m_id.store(std::thread::id());
}

bool SystemThread::isCurrent() const
{
    return m_id.load() == std::this_thread::get_id();
}

bool SystemThread::setPriority(ThreadPriority priority)
{
    std::lock_guard lock(m_mutex);
    if (m_kernelId == kEnded)
        return false;
    if (m_kernelId == kNotBegun) {
        m_pendingPriority = priority;
        return true;
    }
    return detail::setThreadPriority(m_kernelId, priority);
}

} // namespace platform::os
