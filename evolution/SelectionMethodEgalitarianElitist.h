#pragma once

#include "evolution/SelectionMethod.h"

// The generational scheme: the fittest tenth become parents, each parent
// gets the same number of mutated children, and the best individual is
// kept unchanged, so a generation's best fitness never gets worse. Each
// generation is built in a second buffer that is then exchanged with the
// population's list.
class SelectionMethodEgalitarianElitist : public SelectionMethod {
public:
    // The single-precision tenth, widened; the population's "topFraction"
    // plays no part.
    static constexpr double kEliteFraction = static_cast<double>(0.1f);

    SelectionMethodEgalitarianElitist() = default;
    ~SelectionMethodEgalitarianElitist() override;

    // The buffer becomes one copy of each of the population's individuals.
    void init() override;
    // The scale is not read.
    void nextGeneration(double scale) override;

    // How many elites a population of n individuals has (at least one), and
    // how many children each of them gets.
    static int eliteCount(int n);
    static int childrenPerElite(int n);

private:
    Individuals m_buffer;
};
