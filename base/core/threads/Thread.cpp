#include "base/core/threads/Thread.h"

#include "platform/os/Event.h"
#include "platform/os/SystemThread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

using platform::os::Event;

struct Thread::State {
    // Serialises start and the release of the system thread; the body never
    // takes it, so joining under it cannot deadlock.
    std::mutex control;
    platform::os::SystemThread system;
    // Set when the body and its close have ended.
    Event ended{Event::Reset::Manual, true};
    // Guarded by the Thread's lock.
    bool handleHeld = false;
    std::vector<std::unique_ptr<Event>> events;
};

Thread::Thread() : m_state(std::make_unique<State>()) {}

Thread::Thread(LockRank rank, const char* lockName) : lock(rank, lockName), m_state(std::make_unique<State>()) {}

Thread::~Thread()
{
    // The body's own end is what counts, not the handle: close may have
    // been called from outside while the body still runs.
    const bool stillRunning = !m_state->ended.waitFor(std::chrono::milliseconds(0));
    if (stillRunning) {
        // Waiting here would let the body run on into the derived part that
        // is already destroyed; that is a fault of the owning class.
        std::fputs("Thread destroyed while its body still runs: the owning class must join it first\n", stderr);
        std::abort();
    }
    keepRunning = false;
    Thread::close();
    reap();
}

void Thread::start()
{
    std::lock_guard control(m_state->control);
    {
        CriticalSection::Scope scope(lock);
        if (m_state->handleHeld)
            return;
    }
    // A thread can be started again once its body has ended; the previous
    // system thread is released first.
    if (m_state->system.joinable()) {
        if (m_state->system.isCurrent())
            return; // a body cannot restart itself before it has returned
        m_state->system.join();
    }
    CriticalSection::Scope scope(lock);
    keepRunning = true;
    m_state->ended.reset();
    m_state->handleHeld = true;
    try {
        m_state->system.start([this] { enter(); });
    } catch (const std::system_error&) {
        keepRunning = false;
        m_state->handleHeld = false;
        m_state->ended.set();
    }
}

void Thread::enter()
{
    run();
    close();
    // From here on only the State is touched: whoever destroys the Thread
    // releases the system thread first, which waits for this to return.
    m_state->ended.set();
}

bool Thread::isRunning()
{
    CriticalSection::Scope scope(lock);
    return m_state->handleHeld;
}

void Thread::waitForEnd()
{
    if (isCurrentThread())
        return;
    // Set while no body runs, so a thread that never started returns at once.
    m_state->ended.wait();
}

void Thread::join()
{
    keepRunning = false;
    if (isCurrentThread())
        return;
    waitForEnd();
    close();
    reap();
}

void Thread::close()
{
    CriticalSection::Scope scope(lock);
    keepRunning = false;
    m_state->handleHeld = false;
}

void Thread::reap()
{
    std::lock_guard control(m_state->control);
    if (m_state->system.joinable() && !m_state->system.isCurrent())
        m_state->system.join();
}

bool Thread::isCurrentThread() const
{
    return m_state->system.isCurrent();
}

void Thread::setPriority(int setting)
{
    if (setting != 2)
        return;
    CriticalSection::Scope scope(lock);
    if (m_state->handleHeld)
        m_state->system.setPriority(platform::os::ThreadPriority::Lowest);
}

int Thread::addEvent(bool manualReset)
{
    CriticalSection::Scope scope(lock);
    try {
        m_state->events.push_back(
            std::make_unique<Event>(manualReset ? Event::Reset::Manual : Event::Reset::Automatic));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return static_cast<int>(m_state->events.size()) - 1;
}

namespace {

Event* findEvent(std::vector<std::unique_ptr<Event>>& events, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= events.size())
        return nullptr;
    return events[static_cast<std::size_t>(index)].get();
}

} // namespace

void Thread::waitForEvent(int index)
{
    Event* event = nullptr;
    {
        CriticalSection::Scope scope(lock);
        event = findEvent(m_state->events, index);
    }
    // Waiting under the lock would block every other user of it.
    if (event)
        event->wait();
}

void Thread::setEvent(int index)
{
    CriticalSection::Scope scope(lock);
    if (Event* event = findEvent(m_state->events, index))
        event->set();
}

void Thread::resetEvent(int index)
{
    CriticalSection::Scope scope(lock);
    if (Event* event = findEvent(m_state->events, index))
        event->reset();
}

void Thread::sleep(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
