#include "base/core/threads/Timer.h"

#include "platform/os/Event.h"
#include "platform/os/PeriodicTimer.h"
#include "platform/os/ThreadPriority.h"

#include <array>
#include <chrono>
#include <optional>

using platform::os::ThreadPriority;

namespace {

// Index: the timer's priority setting; empty: leave the thread as it is.
const std::array<std::optional<ThreadPriority>, 6> kPriorities = {
    std::nullopt,
    ThreadPriority::Highest,
    ThreadPriority::AboveNormal,
    ThreadPriority::Normal,
    ThreadPriority::BelowNormal,
    ThreadPriority::Lowest,
};

} // namespace

Timer::Timer()
    : m_stopped(std::make_unique<platform::os::Event>(platform::os::Event::Reset::Manual, true))
    , m_clock(std::make_unique<platform::os::PeriodicTimer>([this] { onTick(); }))
{
}

Timer::~Timer()
{
    stop();
    // The clock's thread ends before the members its ticks read go away.
    m_clock.reset();
}

void Timer::configure(unsigned intervalMs, Tickable* target, int priority)
{
    CriticalSection::Scope scope(m_lock);
    m_intervalMs = intervalMs;
    m_target = target;
    m_priority = priority;
    m_firstTickDone = false;
}

void Timer::start()
{
    CriticalSection::Scope scope(m_lock);
    // One clock per timer: a second start replaces the run instead of
    // leaving an orphan ticking.
    if (m_identifier != 0)
        stopLocked();
    m_firstTickDone = false;
    if (!m_clock->start(std::chrono::milliseconds(m_intervalMs)))
        return; // refused: stays stopped
    if (++m_lastIdentifier == 0)
        ++m_lastIdentifier;
    m_stopped->reset();
    m_identifier = m_lastIdentifier;
}

void Timer::stop()
{
    if (m_identifier == 0)
        return;
    CriticalSection::Scope scope(m_lock);
    stopLocked();
}

void Timer::stopLocked()
{
    if (m_identifier == 0)
        return;
    m_clock->stop();
    m_identifier = 0;
    m_stopped->set();
}

void Timer::runAndWait()
{
    start();
    m_stopped->wait();
}

bool Timer::isRunning() const
{
    return m_identifier != 0;
}

void Timer::onTick()
{
    CriticalSection::Scope scope(m_lock);
    // A tick whose deadline passed just before a stop must not reach the
    // target.
    if (m_identifier == 0)
        return;
    if (!m_firstTickDone) {
        if (m_priority >= 0 && static_cast<std::size_t>(m_priority) < kPriorities.size()
            && kPriorities[static_cast<std::size_t>(m_priority)])
            platform::os::setCurrentThreadPriority(*kPriorities[static_cast<std::size_t>(m_priority)]);
        m_firstTickDone = true;
    }
    if (m_target && m_target->tick())
        return;
    stopLocked();
}
