#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform::os {

// A signal that threads wait for. A manual-reset event stays set, releasing
// every waiter, until reset; an auto-reset event releases one waiter and
// resets itself as it does.
class Event {
public:
    enum class Reset { Manual, Automatic };

    explicit Event(Reset reset, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void set();
    void reset();

    // Blocks until the event is set.
    void wait();

    // Waits at most the given time; true when the event was set (and, for
    // an auto-reset event, taken).
    bool waitFor(std::chrono::milliseconds timeout);

private:
    bool takeLocked();

    const bool m_manual;
    bool m_set;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

} // namespace platform::os
