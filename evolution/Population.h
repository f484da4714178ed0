#pragma once

#include "evolution/SelectionMethod.h"

#include <memory>

class Evaluator;
class EvolvedIndividual;

namespace QXData {
class PopulationData;
}

// The run-time population of one evolution: the individuals copied from the
// setup's template, the evaluator that gives them their fitness and the
// selection method that breeds each generation, both made by the kind
// names of the settings.
class Population {
public:
    using Individuals = SelectionMethod::Individuals;

    static constexpr const char* kInitializingLine = "Initializing Population";
    static constexpr const char* kRebuildingLine = "Rebuilding individuals";
    static constexpr const char* kRandomizingLine = "calling randomize now";

    // Attaches itself to the settings; UnregisteredTypeException for a
    // selection method or evaluator name that names no kind.
    Population(QXData::PopulationData& settings, EvolvedIndividual& templateIndividual);
    // Detaches itself from the settings; the process-wide best individual
    // is cleared when it is one of the individuals freed here.
    ~Population();
    Population(const Population&) = delete;
    Population& operator=(const Population&) = delete;

    // Builds the individuals from the template (or, when asked and already
    // built, keeps them with their fitness reset to the worst possible),
    // evaluates the first and makes it the best, and prepares the
    // selection method. A size the selection method cannot work on is
    // refused with QXException before anything changes.
    void initialize(bool keepIndividuals);
    // One generation (initialising first when needed); true while the
    // target fitness is strictly fitter than the best fitness.
    bool step();
    // New genes for every individual (initialising first when needed); the
    // fitness values stay.
    void randomizeNow();

    // The population's best individual, which is also the process-wide one
    // the interpreters read.
    void setBestIndividual(EvolvedIndividual* individual);
    EvolvedIndividual* getBestIndividual() const { return m_bestIndividual; }

    // The selection method's statistics of the current generation.
    double getBestFitness() const;
    double getAverageFitness() const;
    double getWorstFitness() const;
    int getGenerationCount() const { return m_generationCount; }
    bool isInitialized() const { return m_initialized; }

    QXData::PopulationData& getSettings() const { return m_settings; }
    Evaluator& getEvaluator() const { return *m_evaluator; }
    SelectionMethod& getSelectionMethod() const { return *m_selectionMethod; }
    Individuals& getIndividuals() { return m_individuals; }

private:
    // Whether the individual is one of this population's.
    bool holds(const EvolvedIndividual* individual) const;

    QXData::PopulationData& m_settings;
    std::unique_ptr<Evaluator> m_evaluator;
    std::unique_ptr<SelectionMethod> m_selectionMethod;
    int m_generationCount = 0;
    EvolvedIndividual& m_template;
    Individuals m_individuals;
    EvolvedIndividual* m_bestIndividual = nullptr;
    bool m_initialized = false;
};
