#pragma once

#include "base/core/threads/CriticalSection.h"
#include "base/core/threads/Tickable.h"

#include <atomic>
#include <memory>

namespace platform::os {
class Event;
class PeriodicTimer;
} // namespace platform::os

// A periodic real-time clock that ticks a Tickable on a thread of its own
// until the target returns false or the timer is stopped. Every tick runs
// under the timer's lock, so configure, start and stop never overlap a tick,
// and a stop from another thread waits for the tick in progress.
class Timer {
public:
    Timer();
    virtual ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Interval in milliseconds, the target (not owned, may be null) and the
    // priority setting of the ticking thread: 0 leaves it, 1 highest,
    // 2 above normal, 3 normal, 4 below normal, 5 lowest; other values
    // leave it too. Callers stop a running timer first.
    void configure(unsigned intervalMs, Tickable* target, int priority);

    // Starts ticking every interval; a running timer starts over. An
    // interval of 0 is refused: the timer stays stopped.
    void start();

    // Stops the timer; from the target's own tick too.
    void stop();

    // Starts the timer and returns once it has stopped: the target returned
    // false or another thread called stop.
    void runAndWait();

    bool isRunning() const;

private:
    void onTick();
    void stopLocked();

    // Which run is ticking; 0 when stopped.
    std::atomic<unsigned> m_identifier{0};
    unsigned m_lastIdentifier = 0;
    unsigned m_intervalMs = 0;
    bool m_firstTickDone = false;
    int m_priority = 0;
    Tickable* m_target = nullptr;
    mutable CriticalSection m_lock{LockRank::kTimer, "timer lock"};
    std::unique_ptr<platform::os::Event> m_stopped;
    std::unique_ptr<platform::os::PeriodicTimer> m_clock;
};
