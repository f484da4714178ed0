#include "base/core/threads/RateSynchronizer.h"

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
    while (m_accumulator + kTolerance >= m_outputPeriod) {
        m_accumulator -= m_outputPeriod;
        if (target && !target->tick())
            return false;
    }
    return true;
}
