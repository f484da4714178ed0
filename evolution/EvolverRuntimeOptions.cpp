/*
 * Lets the user pick an individual and a task by index, and print or evaluate the picked
 * individual on the console. Both operations go through getCurrentIndividual, which looks the
 * index up in the engine's population on each call and does nothing more when there is no usable
 * population. The choice lists shown for the two indices are worked out on demand from the setup,
 * so they follow its current state. Script writes reach the same operations through small adapters
 * that ignore the written value.
 */
#include "evolution/EvolverRuntimeOptions.h"

#include "base/core/util/CharBuffer.h"
#include "base/core/util/StringUtils.h"
#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/DynamicEnumType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/Evaluator.h"
#include "evolution/EvolveEngine.h"
#include "evolution/EvolveEngineData.h"
#include "evolution/Population.h"

#include <iostream>
#include <sstream>

namespace QXData {

namespace {

// The engine's population, or null.
Population* populationOf(EvolveEngineData& setup)
{
    EvolveEngine* engine = setup.getEvolveEngine();
    return engine ? &engine->getPopulation() : nullptr;
}

} // namespace

EvolvedIndividual* EvolverRuntimeOptions::getCurrentIndividual()
{
    Population* population = populationOf(*m_setup);
    // The null test must come first, since the other two read the population. The kept pointer is
    // cleared as well, so that it does not outlive the individuals it came from.
    if (!population || !population->isInitialized() || population->getIndividuals().empty()) {
        m_currentIndividual = nullptr;
        return nullptr;
    }
    Population::Individuals& individuals = population->getIndividuals();
    // The corrected index is stored, not just used: with 50 individuals, 49 stays, while 50 or -1
    // becomes 0 and is then what the getter reports.
    if (m_currentIndividualIndex < 0 || static_cast<std::size_t>(m_currentIndividualIndex) >= individuals.size())
        m_currentIndividualIndex = 0;
    // The population keeps ownership. A rebuild frees its individuals, so callers should ask again
    // rather than hold on to this pointer.
    m_currentIndividual = individuals[static_cast<std::size_t>(m_currentIndividualIndex)].get();
    return m_currentIndividual;
}

void EvolverRuntimeOptions::printCurrentIndividual()
{
    // Fetched before anything is printed, because the call may correct the index that appears in
    // the heading.
    EvolvedIndividual* individual = getCurrentIndividual();
    if (!individual)
        return;
    CharBuffer buffer(kPrintBufferSize);
    individual->print(buffer);
    // The closing bracket matches the one opened in kFitnessText, giving a heading such as
    // "Printing individual 3 (Fitness: 2):".
    std::cout << kPrintingText << m_currentIndividualIndex << kFitnessText << individual->getFitness() << "):\n"
              << buffer.c_str() << std::endl;
}

void EvolverRuntimeOptions::evaluateCurrentIndividual()
{
    // A non-null answer also proves that the engine and its population exist, which the unchecked
    // use of populationOf below relies on.
    EvolvedIndividual* individual = getCurrentIndividual();
    if (!individual)
        return;
    // Shows the fitness stored before this evaluation, and flushes so that the heading is out
    // before the evaluation starts.
    std::cout << kEvaluatingText << m_currentIndividualIndex << kFitnessText << individual->getFitness() << "):"
              << std::endl;
    // Wired as a run wires it: an evaluator without tasks would store the
    // default fitness in the individual instead of printing.
    Evaluator& evaluator = populationOf(*m_setup)->getEvaluator();
    evaluator.setParams(&m_setup->getParams());
    evaluator.setTaskManager(&m_setup->getTaskManager());
    // The printout is collected first and written in one go, because its tabs are expanded to
    // spaces before it reaches the console.
    std::ostringstream printout;
    evaluator.evaluate(*individual, 0.0, &printout);
    CharBuffer buffer(kPrintBufferSize);
    buffer.assign(printout.str().c_str());
    buffer.expandTabs(kPrintoutTabWidth);
    std::cout << buffer.c_str();
}

int EvolverRuntimeOptions::getIndividualChoiceCount() const
{
    // Counts the places the setting asks for, not the individuals held, so the list has entries
    // even before a population is built.
    return m_setup->getPopulationData().getSize();
}

std::string EvolverRuntimeOptions::getIndividualChoiceName(int index) const
{
    std::string label = kIndividualLabel + std::to_string(index);
    Population* population = populationOf(*m_setup);
    // Places without an individual get the bare label, so a size setting larger than the
    // population is harmless here.
    if (!population || index < 0 || static_cast<std::size_t>(index) >= population->getIndividuals().size())
        return label;
    const EvolvedIndividual& individual = *population->getIndividuals()[static_cast<std::size_t>(index)];
    // The place comes first and the individual's own index second: right after a rebuild, place 2
    // reads "Individual 2  2".
    label += "  " + std::to_string(individual.getPopulationIndex());
    if (individual.isEvaluated())
        label += "  " + doubleToString(individual.getFitness());
    return label;
}

int EvolverRuntimeOptions::getTaskChoiceCount() const
{
    return m_setup->getTaskManager().getNumTasks();
}

std::string EvolverRuntimeOptions::getTaskChoiceName(int index) const
{
    return kTaskLabel + std::to_string(index);
}

void EvolverRuntimeOptions::registerBindings()
{
    using O = EvolverRuntimeOptions;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<EvolverRuntimeOptions>());
    // The list is described by four methods: read index, write index, count and name. The setter
    // stores any index unchecked; getCurrentIndividual corrects it on next use.
    addBinding(table, "CurrentIndividual",
               ExprParser::DynamicEnumType<O, &O::getCurrentIndividualIndex, &O::setCurrentIndividualIndex,
                                           &O::getIndividualChoiceCount, &O::getIndividualChoiceName>::instance());
    addBinding(table, "CurrentTask",
               ExprParser::DynamicEnumType<O, &O::getCurrentTaskIndex, &O::setCurrentTaskIndex,
                                           &O::getTaskChoiceCount, &O::getTaskChoiceName>::instance());
    addBinding(table, "printIndividual", ExprParser::WriteMethodType<O, float, &O::printWithValue>::instance());
    addBinding(table, "evaluateCurrentIndividual",
               ExprParser::WriteMethodType<O, float, &O::evaluateWithValue>::instance());
}

} // namespace QXData
