#pragma once

#include "platform/os/SystemThread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform::os {

// Calls a function periodically on a thread of its own, paced by the steady
// clock on a fixed grid of deadlines (start + k * period), so the ticks do
// not drift. A tick that comes late does not make the next one early: missed
// deadlines are skipped rather than delivered in a burst. While the thread
// waits it asks the kernel for the finest timer slack (1 ns), so ticks come
// within a fraction of a millisecond of their deadline.
//
// start and stop are called one at a time (the owner serialises them) but
// may come from any thread, the tick itself included. stop does not wait:
// a tick that has begun runs to its end, and one whose deadline had just
// passed may still begin, so an owner that must exclude it checks a state
// of its own inside the tick.
class PeriodicTimer {
public:
    explicit PeriodicTimer(std::function<void()> tick);
    // Ends the ticking thread; never called from inside a tick.
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // Begins ticking every period, the first tick one period from now; a
    // running timer starts over. False (and not running) when the period is
    // not positive or no thread can be made.
    bool start(std::chrono::milliseconds period);

    void stop();

    bool isRunning() const;

    // True when called on the thread that runs the ticks.
    bool isTickThread() const { return m_thread.isCurrent(); }

private:
    using Clock = std::chrono::steady_clock;

    void run();

    const std::function<void()> m_tick;
    mutable std::mutex m_mutex; // guards the fields below
    std::condition_variable m_changed;
    bool m_active = false;
    bool m_shutdown = false;
    std::uint64_t m_generation = 0; // changes with every start and stop
    Clock::duration m_period{};
    Clock::time_point m_next{};
    SystemThread m_thread;
};

} // namespace platform::os
