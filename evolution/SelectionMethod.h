#pragma once

#include <memory>
#include <vector>

class EvolvedIndividual;
class Population;

// Turns the current generation of a population into the next one. The base
// keeps the fitness direction and the statistics of the last evaluated
// generation, and evaluates and sorts a generation fittest first. Kinds are
// made by name through ClassFactory<SelectionMethod>.
class SelectionMethod {
public:
    using Individuals = std::vector<std::unique_ptr<EvolvedIndividual>>;

    // The factory names of the two methods.
    static constexpr const char* kEgalitarianElitistName = "EgalitarianElitist";
    static constexpr const char* kSteadyStateGridName = "SteadyStateGrid";

    SelectionMethod() = default;
    SelectionMethod(const SelectionMethod&) = default;
    SelectionMethod& operator=(const SelectionMethod&) = default;
    virtual ~SelectionMethod();

    // Prepares the method for the population's current individuals.
    virtual void init();
    // The fewest individuals the method can work on.
    virtual int getMinimumPopulationSize() const;
    // Produces the next generation; the scale is the method's to read.
    virtual void nextGeneration(double scale) = 0;

    // Not owned. A larger fitness is better exactly when the population's
    // sort order is "HigherIsFitter".
    void setPopulation(Population* population);
    Population* getPopulation() const { return m_population; }
    bool isHigherFitter() const { return m_higherIsFitter != 0; }

    // a strictly fitter than b; false when they do not compare.
    bool isFitter(double a, double b) const;
    // The fitness no individual can be worse than: the default of every
    // evaluation and the fitness of a reset individual.
    double getWorstPossibleFitness() const;

    // Evaluates the individuals not marked evaluated (at the worst possible
    // fitness), sorts the list fittest first unless it is known to be
    // sorted, and takes the statistics. A fitness that does not compare
    // sorts last. Nothing for an empty population.
    void evaluateAndSort();

    double getBestFitness() const { return m_bestFitness; }
    double getAverageFitness() const { return m_averageFitness; }
    double getWorstFitness() const { return m_worstFitness; }
    bool isSorted() const { return m_sorted; }

protected:
    Individuals& individuals();
    // The order of sorting, fittest first: a strict order even for a
    // fitness that does not compare (a script declared NaN), which sorts
    // as the least fit; a sort without one may run off its list.
    bool sortsBefore(double a, double b) const;

    int m_higherIsFitter = 0;
    Population* m_population = nullptr;
    double m_bestFitness = 0.0;
    double m_averageFitness = 0.0;
    double m_worstFitness = 0.0;
    bool m_sorted = false;
};

// Registers the selection methods under their factory names; part of the
// evolution layer's registration. A second call throws
// DuplicateNameException.
void registerSelectionMethods();
