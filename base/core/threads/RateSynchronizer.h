#pragma once

#include "base/core/threads/Tickable.h"

// Converts ticks at one rate into ticks of a target at another: every tick
// adds the input period to an accumulator, counts the whole output periods
// it holds by division and ticks the target that often, taking one period
// off for each. Ticked by one thread at a time; it takes no lock.
class RateSynchronizer : public Tickable {
public:
    // Sums of periods such as 1/30 against 1/120 round a little short; a
    // shortfall below this (in seconds) still ticks.
    // An output period shorter than twice this takes half its own length
    // instead, so the tolerance alone never makes a period due.
    static constexpr double kTolerance = 1e-5;
    // The most target ticks one tick passes on: the highest rate the
    // settings allow (100000 per second) against a timer of one tick per
    // second. Periods due beyond it are dropped, so a rate far beyond any
    // setting falls behind instead of holding the ticking thread for ever.
    static constexpr long long kMaximumTicksPerTick = 100000;

    // Rates in ticks per second, periods in seconds. Both must be positive
    // and finite (a zero or negative rate would make tick loop forever);
    // otherwise std::invalid_argument is thrown and nothing changes. Both
    // empty the accumulator.
    void setRates(double inputRate, double outputRate);
    void setPeriodAndRate(double inputPeriod, double outputRate);

    // Ticks the target as often as is due; false as soon as the target
    // returns false (the period taken for that tick stays taken). Without
    // a target the due ticks pass unseen.
    bool tick() override;

    // Not owned; set by the owner before the first tick.
    Tickable* target = nullptr;

private:
    void setPeriods(double inputPeriod, double outputPeriod);

    double m_inputPeriod = 1.0;
    double m_outputPeriod = 1.0;
    double m_accumulator = 0.0;
};
