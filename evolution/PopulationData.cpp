/*
 * Holds the settings a population is built from, stores them as XML attributes and offers some of
 * them to scripts. It also forwards a randomize request to the running population, which attaches
 * itself on construction and detaches on destruction. The settings are plain values here;
 * Population reads them when it needs them, so the moment a change takes effect depends on the
 * setting.
 */
#include "evolution/PopulationData.h"

#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/PrimitiveProxyCreator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteOnlyMethod0Type.h"
#include "evolution/Population.h"

namespace QXData {

namespace {

// Used for the XML only. The script names are written out in registerBindings and can differ: the
// stored "size" is "populationSize" to scripts.
const char* const kSizeAttribute = "size";
const char* const kTargetFitnessAttribute = "targetFitness";
const char* const kMutationSizeGradientAttribute = "mutationSizeGradient";
const char* const kMaxGenWithoutImprovementAttribute = "maxGenWithoutImprovement";
const char* const kSelectionMethodAttribute = "selectionMethod";
const char* const kEvaluatorAttribute = "evaluator";
const char* const kTopFractionAttribute = "topFraction";
const char* const kSortOrderAttribute = "sortOrder";
const char* const kSeedLoadModeAttribute = "seedLoadMode";

} // namespace

// The defaults are those of a newly constructed object, so they need no second list here.
void PopulationData::setDefaults()
{
    *this = PopulationData();
}

void PopulationData::randomizeNow()
{
    // Without an attached population the request is dropped. With one that is not yet initialised,
    // it leads to a full initialisation.
    if (m_population)
        m_population->randomizeNow();
}

void PopulationData::loadFromXML(const AdvXMLParser::Element& element)
{
    // Nothing is checked while loading. A size too small for the selection method is refused
    // later, by Population::initialize.
    m_size = element.getAttribute(kSizeAttribute).getIntValue();
    m_targetFitness = element.getAttribute(kTargetFitnessAttribute).getFloatValue();
    m_mutationSizeGradient = element.getAttribute(kMutationSizeGradientAttribute).getFloatValue();
    m_maxGenWithoutImprovement = element.getAttribute(kMaxGenWithoutImprovementAttribute).getIntValue();
    // The selection method and the evaluator are kept as names and turned into objects in the
    // Population constructor, so an unknown name loads quietly and throws there. A population that
    // already exists keeps the kinds it was made with.
    m_selectionMethod = element.getAttribute(kSelectionMethodAttribute).getValue();
    m_evaluator = element.getAttribute(kEvaluatorAttribute).getValue();
    m_topFraction = element.getAttribute(kTopFractionAttribute).getFloatValue();
    m_sortOrder = element.getAttribute(kSortOrderAttribute).getValue();
    m_seedLoadMode = element.getAttribute(kSeedLoadModeAttribute).getIntValue();
}

void PopulationData::saveToXML(AdvXMLParser::Element& element) const
{
    // Must stay in step with loadFromXML: a setting added to one and not the other would be lost
    // on the way through a file.
    element.addAttribute(kSizeAttribute).setIntValue(m_size);
    element.addAttribute(kTargetFitnessAttribute).setFloatValue(m_targetFitness);
    element.addAttribute(kMutationSizeGradientAttribute).setFloatValue(m_mutationSizeGradient);
    element.addAttribute(kMaxGenWithoutImprovementAttribute).setIntValue(m_maxGenWithoutImprovement);
    element.addAttribute(kSelectionMethodAttribute).setValue(m_selectionMethod);
    element.addAttribute(kEvaluatorAttribute).setValue(m_evaluator);
    element.addAttribute(kTopFractionAttribute).setFloatValue(m_topFraction);
    element.addAttribute(kSortOrderAttribute).setValue(m_sortOrder);
    element.addAttribute(kSeedLoadModeAttribute).setIntValue(m_seedLoadMode);
}

void PopulationData::registerBindings()
{
    using P = PopulationData;
    using ExprParser::PrimitiveProxyCreator;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<PopulationData>());
    // A new size takes effect when the individuals are rebuilt; a running population keeps its
    // present number.
    addBinding(table, "populationSize", PrimitiveProxyCreator<P, int, &P::m_size>::instance());
    // Read again at the end of each Population::step, so a script can move the target during a
    // run.
    addBinding(table, "targetFitness", PrimitiveProxyCreator<P, float, &P::m_targetFitness>::instance());
    addBinding(table, "sortOrder", PrimitiveProxyCreator<P, std::string, &P::m_sortOrder>::instance());
    addBinding(table, "topFraction", PrimitiveProxyCreator<P, float, &P::m_topFraction>::instance());
    addBinding(table, "seedLoadMode", PrimitiveProxyCreator<P, int, &P::m_seedLoadMode>::instance());
    // The bound method takes no parameter, so the write itself is the trigger and the written
    // value has no effect.
    addBinding(table, "randomizeNow", ExprParser::WriteOnlyMethod0Type<P, &P::randomizeNow>::instance());
}

} // namespace QXData
