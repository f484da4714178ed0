/*
 * Measures elapsed time as the difference of two steady clock counts, which changes to the system
 * time do not disturb.
 */
#include "base/core/threads/HighResolutionTimer.h"

#include <chrono>

namespace {
using Clock = std::chrono::steady_clock;
}

HighResolutionTimer::HighResolutionTimer()
    : m_start(readCounter())
    , m_frequency(Clock::period::den / Clock::period::num)
{
}

std::int64_t HighResolutionTimer::readCounter()
{
    return Clock::now().time_since_epoch().count();
}

void HighResolutionTimer::start()
{
    m_start = readCounter();
}

void HighResolutionTimer::stop()
{
    m_stop = readCounter();
}

float HighResolutionTimer::getElapsedMilliseconds() const
{
    if (m_frequency == 0)
        return 0.0f;
    // With a frequency of 1000000000, a difference of 2500000 counts gives 2.5 ms.
    return static_cast<float>(static_cast<double>(readCounter() - m_start) * 1000.0 / static_cast<double>(m_frequency));
}
