#include "base/core/threads/RateSynchronizer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

bool usable(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

void RateSynchronizer::setRates(double inputRate, double outputRate)
{
    if (!usable(inputRate) || !usable(outputRate))
        throw std::invalid_argument("RateSynchronizer: rates must be positive and finite");
    setPeriods(1.0 / inputRate, 1.0 / outputRate);
}

void RateSynchronizer::setPeriodAndRate(double inputPeriod, double outputRate)
{
    if (!usable(inputPeriod) || !usable(outputRate))
        throw std::invalid_argument("RateSynchronizer: period and rate must be positive and finite");
    setPeriods(inputPeriod, 1.0 / outputRate);
}

void RateSynchronizer::setPeriods(double inputPeriod, double outputPeriod)
{
    // A tiny rate can still give an infinite period once inverted.
    if (!usable(inputPeriod) || !usable(outputPeriod))
        throw std::invalid_argument("RateSynchronizer: periods must be positive and finite");
    m_inputPeriod = inputPeriod;
    m_outputPeriod = outputPeriod;
    m_accumulator = 0.0;
}

bool RateSynchronizer::tick()
{
    m_accumulator += m_inputPeriod;
    // Whole periods by division, counted before the first target tick: one
    // period at a time, a period far below the accumulator's precision (or
    // below the tolerance) would never bring it under the next one.
    const double tolerance = std::min(kTolerance, m_outputPeriod / 2);
    const double due = std::floor((m_accumulator + tolerance) / m_outputPeriod);
    if (!(due >= 1.0))
        return true;
    const long long count = due < static_cast<double>(kMaximumTicksPerTick) ? static_cast<long long>(due)
                                                                             : kMaximumTicksPerTick;
    const double start = m_accumulator;
    // What is left once every due period is taken; those past the limit are
    // dropped with it.
    const double rest = std::max(start - due * m_outputPeriod, -tolerance);
    for (long long taken = 1; taken <= count; ++taken) {
        m_accumulator = taken == count ? rest : start - static_cast<double>(taken) * m_outputPeriod;
        if (target && !target->tick())
            return false;
    }
    return true;
}
