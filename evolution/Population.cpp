/*
 * Builds, evolves and tears down the individuals of one evolution. The constructor makes the
 * selection method and the evaluator from the settings, initialize fills the population and gives
 * it a first best individual, and step then hands each generation to the selection method. Both
 * step and randomizeNow initialise on first use, so callers need not do so. The best individual is
 * held here and process-wide, and the two pointers are set together.
 */
#include "evolution/Population.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/errors/QXException.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/Evaluator.h"
#include "evolution/PopulationData.h"

#include <cstddef>
#include <string>

Population::Population(QXData::PopulationData& settings, EvolvedIndividual& templateIndividual)
    : m_settings(settings), m_template(templateIndividual)
{
    m_selectionMethod =
        ClassFactory<SelectionMethod>::getInstance().create(settings.getSelectionMethod(), nullptr, true);
    m_evaluator = ClassFactory<Evaluator>::getInstance().create(settings.getEvaluator(), nullptr, true);
    // Attached last: if a kind name is unknown, the exception leaves before the settings can point
    // at a half-built population.
    m_settings.setPopulation(this);
}

Population::~Population()
{
    // Another population may have attached itself to the same settings since, and its link must
    // stay.
    if (m_settings.getPopulation() == this)
        m_settings.setPopulation(nullptr);
    // The interpreters of a later run must not read a freed individual.
    if (holds(EvolvedIndividual::getBest()))
        EvolvedIndividual::setBest(nullptr);
}

// Compares addresses only and does not read the individual, so null or an unrelated pointer simply
// answers false.
bool Population::holds(const EvolvedIndividual* individual) const
{
    if (!individual)
        return false;
    for (const auto& own : m_individuals)
        if (own.get() == individual)
            return true;
    return false;
}

void Population::initialize(bool keepIndividuals)
{
    // Keeping is possible only once individuals exist, so a first call builds them whatever was
    // asked.
    const bool rebuild = !m_initialized || !keepIndividuals;
    // Checks the number the run will really have: when 8 individuals are kept, 8 counts, even if
    // the size setting now says 20.
    const int count = rebuild ? m_settings.getSize() : static_cast<int>(m_individuals.size());
    const int fewest = m_selectionMethod->getMinimumPopulationSize();
    if (count < fewest)
        throw QXException("A population of " + std::to_string(count) + " individuals is too small for the selection method " +
                          m_settings.getSelectionMethod() + ", which needs at least " + std::to_string(fewest) + ".");
    printConsoleLine(kInitializingLine);
    // Cleared before the individuals are freed below, so that the process-wide pointer does not
    // refer to a deleted one.
    setBestIndividual(nullptr);
    m_selectionMethod->setPopulation(this);
    const double worst = m_selectionMethod->getWorstPossibleFitness();
    const int size = m_settings.getSize();
    if (rebuild) {
        printConsoleLine(kRebuildingLine);
        m_individuals.clear();
        m_individuals.reserve(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i) {
            m_individuals.push_back(EvolvedIndividual::clone(m_template));
            EvolvedIndividual& individual = *m_individuals.back();
            individual.initializeChromosomes(m_settings.getSeedLoadMode());
            individual.resetFitness(worst);
            individual.setPopulationIndex(i);
        }
        m_generationCount = 0;
    } else {
        // Kept individuals retain their genes and the generation count runs on. None are added:
        // with 8 kept and a size of 20, the loop ends after 8.
        for (int i = 0; i < size && static_cast<std::size_t>(i) < m_individuals.size(); ++i) {
            EvolvedIndividual& individual = *m_individuals[static_cast<std::size_t>(i)];
            individual.resetFitness(worst);
            individual.setPopulationIndex(i);
        }
    }
    // Taking the front of an empty container is undefined, so a size of 0 skips this and leaves no
    // best individual.
    if (!m_individuals.empty()) {
        m_evaluator->evaluate(*m_individuals.front(), worst);
        setBestIndividual(m_individuals.front().get());
    }
    m_selectionMethod->init();
    // Set last, so that an exception during the first initialisation leaves the flag false and the
    // next step builds again.
    m_initialized = true;
}

bool Population::step()
{
    if (!m_initialized)
        initialize(false);
    m_selectionMethod->nextGeneration(1.0);
    ++m_generationCount;
    // The selection method decides which direction is fitter. Reaching the target exactly answers
    // false, since equal is not strictly fitter.
    return m_selectionMethod->isFitter(m_settings.getTargetFitness(), getBestFitness());
}

void Population::randomizeNow()
{
    printConsoleLine(kRandomizingLine);
    // Building from scratch already initialises the chromosomes, so a second pass is not needed.
    if (!m_initialized) {
        initialize(false);
        return;
    }
    for (const auto& individual : m_individuals)
        individual->initializeChromosomes(m_settings.getSeedLoadMode());
}

void Population::setBestIndividual(EvolvedIndividual* individual)
{
    m_bestIndividual = individual;
    EvolvedIndividual::setBest(individual);
}

double Population::getBestFitness() const
{
    // Asked of the selection method, not read from m_bestIndividual, so the two have separate
    // sources.
    return m_selectionMethod->getBestFitness();
}

double Population::getAverageFitness() const
{
    return m_selectionMethod->getAverageFitness();
}

double Population::getWorstFitness() const
{
    return m_selectionMethod->getWorstFitness();
}
