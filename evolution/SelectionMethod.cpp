/*
 * Decides which of two fitness values is better, evaluates and sorts a generation, and makes the
 * two selection schemes available by name. A population has to be set first: setPopulation() fixes
 * the direction that isFitter() reads, and individuals() dereferences the pointer.
 * evaluateAndSort() then fills in missing fitness values, orders the list through sortsBefore()
 * and records the statistics. m_sorted carries over between calls, so a sorted generation with
 * nothing new to evaluate is not sorted again.
 */
#include "evolution/SelectionMethod.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/QXException.h"
#include "behaviours/EvolvedIndividual.h"
#include "evolution/Evaluator.h"
#include "evolution/Population.h"
#include "evolution/PopulationData.h"
#include "evolution/SelectionMethodEgalitarianElitist.h"
#include "evolution/SelectionMethodSteadyStateGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

SelectionMethod::~SelectionMethod() = default;

void SelectionMethod::init() {}

int SelectionMethod::getMinimumPopulationSize() const
{
    return 1;
}

void SelectionMethod::setPopulation(Population* population)
{
    m_population = population;
    // The direction is copied from the settings here, so a sort order changed afterwards has no
    // effect until the next call.
    m_higherIsFitter =
        population && population->getSettings().getSortOrder() == QXData::PopulationData::kHigherIsFitter ? 1 : 0;
}

bool SelectionMethod::isFitter(double a, double b) const
{
    return m_higherIsFitter ? a > b : a < b;
}

double SelectionMethod::getWorstPossibleFitness() const
{
    // min() would be the smallest positive double, hence the negated maximum below.
    const double most = std::numeric_limits<double>::max();
    return m_higherIsFitter ? -most : most;
}

bool SelectionMethod::sortsBefore(double a, double b) const
{
    // NaN compares false with every number, so isFitter() alone would make it tie with all of them
    // and break the ordering std::sort relies on. Here 3 goes before NaN, NaN does not go before
    // 3, and two NaNs tie.
    if (std::isnan(a) || std::isnan(b))
        return !std::isnan(a) && std::isnan(b);
    return isFitter(a, b);
}

SelectionMethod::Individuals& SelectionMethod::individuals()
{
    return m_population->getIndividuals();
}

void SelectionMethod::evaluateAndSort()
{
    Individuals& list = individuals();
    if (list.empty())
        return;
    Evaluator& evaluator = m_population->getEvaluator();
    double sum = 0.0;
    for (const auto& individual : list) {
        if (!individual->isEvaluated()) {
            m_sorted = false;
            evaluator.evaluate(*individual, getWorstPossibleFitness());
        }
        // A single NaN makes the sum, and so the average, NaN.
        sum += individual->getFitness();
    }
    if (!m_sorted) {
        std::sort(list.begin(), list.end(),
                  [this](const auto& a, const auto& b) { return sortsBefore(a->getFitness(), b->getFitness()); });
        m_sorted = true;
    }
    m_bestFitness = list.front()->getFitness();
    m_averageFitness = sum / static_cast<double>(list.size());
    m_worstFitness = list.back()->getFitness();
}

namespace {

// The elitist method keeps nothing worth copying: a copy starts afresh.
std::unique_ptr<SelectionMethod> createEgalitarianElitist(const SelectionMethod* source)
{
    // A null source asks for a new method; a source of another kind is refused.
    if (source && !dynamic_cast<const SelectionMethodEgalitarianElitist*>(source))
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<SelectionMethod>());
    return std::make_unique<SelectionMethodEgalitarianElitist>();
}

void registerMethod(const std::string& name, ClassFactory<SelectionMethod>::Creator creator,
                    const std::string& className)
{
    ClassFactory<SelectionMethod>& factory = ClassFactory<SelectionMethod>::getInstance();
    recordBaseClass(className, getStaticTypeName<SelectionMethod>());
    factory.registerCreator(name, creator, true);
    factory.registerClassName(name, className, true);
}

} // namespace

void registerSelectionMethods()
{
    registerMethod(SelectionMethod::kEgalitarianElitistName, &createEgalitarianElitist,
                   getStaticTypeName<SelectionMethodEgalitarianElitist>());
    // A copy of the grid keeps its islands and migration settings.
    registerMethod(SelectionMethod::kSteadyStateGridName,
                   &ClassFactoryDetail::cloneOrCreate<SelectionMethod, SelectionMethodSteadyStateGrid>,
                   getStaticTypeName<SelectionMethodSteadyStateGrid>());
}
