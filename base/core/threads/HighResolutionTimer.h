#pragma once

#include <cstdint>

// A stopwatch over the steady high-resolution clock.
class HighResolutionTimer {
public:
    // Starts timing at once.
    HighResolutionTimer();

    void start();
    void stop();

    // Milliseconds from the last start to now. The stop reading is kept but
    // not used here, so the value keeps growing after stop.
    float getElapsedMilliseconds() const;

private:
    static std::int64_t readCounter();

    std::int64_t m_start = 0;
    std::int64_t m_stop = 0;
    std::int64_t m_frequency = 0; // counts per second
};
