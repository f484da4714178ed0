#pragma once

#include <functional>
#include <map>

namespace platform::ui {

// The clock of the child windows' timers. While one is made (tests make
// one), every window timer started runs on it instead of the event loop:
// its ticks come only from advance, in time order. One at a time, GUI
// thread only.
class WindowTimerClock {
public:
    WindowTimerClock();
    ~WindowTimerClock();
    WindowTimerClock(const WindowTimerClock&) = delete;
    WindowTimerClock& operator=(const WindowTimerClock&) = delete;

    // The clock in use, or null for the event loop's.
    static WindowTimerClock* installed();

    long long now() const { return m_now; }
    // Moves the clock on, running every tick that falls due on the way.
    void advance(int milliseconds);

    // For the windows: a timer ticking every interval from now, by a key
    // the window chooses; starting a key again restarts it.
    using Tick = std::function<void()>;
    void start(const void* owner, unsigned id, int intervalMs, Tick tick);
    void stop(const void* owner, unsigned id);
    bool running(const void* owner, unsigned id) const;

private:
    struct Timer {
        int interval = 0;
        long long due = 0;
        Tick tick;
    };
    using Key = std::pair<const void*, unsigned>;
    std::map<Key, Timer> m_timers;
    long long m_now = 0;
};

} // namespace platform::ui
