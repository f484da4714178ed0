/*
 * Keeps simulated time for timers held in a map by owner and id. A clock installs itself when
 * made, and time moves only in advance, which runs the due ticks on the caller's stack.
 */
#include "platform/ui/timers/WindowTimerClock.h"

#include <algorithm>

namespace platform::ui {

namespace {

WindowTimerClock* g_installedWindowClock = nullptr;

} // namespace

WindowTimerClock::WindowTimerClock()
{
    g_installedWindowClock = this;
}

WindowTimerClock::~WindowTimerClock()
{
    // A clock made later may have taken the place; its entry must stay.
    if (g_installedWindowClock == this)
        g_installedWindowClock = nullptr;
}

WindowTimerClock* WindowTimerClock::installed()
{
    return g_installedWindowClock;
}

void WindowTimerClock::start(const void* owner, unsigned id, int intervalMs, Tick tick)
{
    // A timer of no interval would tick forever at one instant.
    const int interval = std::max(intervalMs, 1);
    // Replaces an entry with the same key, so its old due time is dropped.
    m_timers[{owner, id}] = Timer{interval, m_now + interval, std::move(tick)};
}

void WindowTimerClock::stop(const void* owner, unsigned id)
{
    m_timers.erase({owner, id});
}

bool WindowTimerClock::running(const void* owner, unsigned id) const
{
    return m_timers.count({owner, id}) != 0;
}

void WindowTimerClock::advance(int milliseconds)
{
    const long long until = m_now + std::max(milliseconds, 0);
    for (;;) {
        auto due = m_timers.end();
        for (auto timer = m_timers.begin(); timer != m_timers.end(); ++timer) {
            // The strict comparison gives timers due at the same time their order by key.
            if (timer->second.due <= until && (due == m_timers.end() || timer->second.due < due->second.due))
                due = timer;
        }
        if (due == m_timers.end())
            break;
        // The tick sees its own due time as now. With an interval of 10, advance(25) from 0 ticks
        // at 10 and 20, then leaves the clock at 25 and the timer due at 30.
        m_now = due->second.due;
        // Set before the tick runs, since the tick may erase this entry. The search then starts
        // afresh, so no iterator outlives a tick.
        due->second.due += due->second.interval;
        // A copy: the tick may stop or restart its own timer.
        const Tick tick = due->second.tick;
        tick();
    }
    m_now = until;
}

} // namespace platform::ui
