#pragma once

#include "base/expr/values/PropertySource.h"

#include <string>

class Population;

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// The stored settings of an evolution's population: its size, how its
// chromosomes start, the target fitness, the fitness direction and the
// kinds of its selection method and evaluator. Part of the evolution setup.
class PopulationData : public PropertySource {
public:
    static constexpr int kDefaultSize = 100;
    static constexpr int kDefaultSeedLoadMode = 2;
    static constexpr float kDefaultTargetFitness = 0.5f;
    static constexpr float kDefaultMutationSizeGradient = 1.0f;
    static constexpr int kDefaultMaxGenWithoutImprovement = 10;
    static constexpr float kDefaultTopFraction = 0.1f;
    static constexpr const char* kDefaultSelectionMethod = "SteadyStateGrid";
    static constexpr const char* kDefaultEvaluator = "Physical";
    // The sort order that makes a larger fitness better; any other text,
    // the empty default included, makes a smaller one better.
    static constexpr const char* kHigherIsFitter = "HigherIsFitter";

    PopulationData() = default;
    // Every field, the attached population included.
    PopulationData(const PopulationData&) = default;
    PopulationData& operator=(const PopulationData&) = default;

    int getSize() const { return m_size; }
    void setSize(int size) { m_size = size; }
    int getSeedLoadMode() const { return m_seedLoadMode; }
    void setSeedLoadMode(int mode) { m_seedLoadMode = mode; }
    float getTargetFitness() const { return m_targetFitness; }
    void setTargetFitness(float fitness) { m_targetFitness = fitness; }
    float getMutationSizeGradient() const { return m_mutationSizeGradient; }
    void setMutationSizeGradient(float gradient) { m_mutationSizeGradient = gradient; }
    int getMaxGenWithoutImprovement() const { return m_maxGenWithoutImprovement; }
    void setMaxGenWithoutImprovement(int generations) { m_maxGenWithoutImprovement = generations; }
    float getTopFraction() const { return m_topFraction; }
    void setTopFraction(float fraction) { m_topFraction = fraction; }
    const std::string& getSelectionMethod() const { return m_selectionMethod; }
    void setSelectionMethod(const std::string& name) { m_selectionMethod = name; }
    const std::string& getSortOrder() const { return m_sortOrder; }
    void setSortOrder(const std::string& order) { m_sortOrder = order; }
    const std::string& getEvaluator() const { return m_evaluator; }
    void setEvaluator(const std::string& name) { m_evaluator = name; }

    // The population built from these settings, or null; the population
    // sets and clears it.
    Population* getPopulation() const { return m_population; }
    void setPopulation(Population* population) { m_population = population; }

    // Back to the defaults, and no population attached.
    void setDefaults();
    // Re-initialises the chromosomes of the attached population's
    // individuals; nothing without one.
    void randomizeNow();

    // The nine attributes of the setup's "Population" element; an absent
    // one reads as 0 or the empty text.
    void loadFromXML(const AdvXMLParser::Element& element);
    void saveToXML(AdvXMLParser::Element& element) const;

    // The six script names; part of the evolution layer's registration.
    static void registerBindings();

private:
    int m_size = kDefaultSize;
    int m_seedLoadMode = kDefaultSeedLoadMode;
    float m_targetFitness = kDefaultTargetFitness;
    float m_mutationSizeGradient = kDefaultMutationSizeGradient;
    int m_maxGenWithoutImprovement = kDefaultMaxGenWithoutImprovement;
    float m_topFraction = kDefaultTopFraction;
    std::string m_selectionMethod = kDefaultSelectionMethod;
    std::string m_sortOrder;
    std::string m_evaluator = kDefaultEvaluator;
    Population* m_population = nullptr;
};

} // namespace QXData
