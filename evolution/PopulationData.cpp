#include "evolution/PopulationData.h"

#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/expr/values/PrimitiveProxyCreator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/WriteOnlyMethod0Type.h"
#include "evolution/Population.h"

namespace QXData {

namespace {

const char* const sizeAttribute = "size";
const char* const targetFitnessAttribute = "targetFitness";
const char* const mutationSizeGradientAttribute = "mutationSizeGradient";
const char* const maxGenWithoutImprovementAttribute = "maxGenWithoutImprovement";
const char* const selectionMethodAttribute = "selectionMethod";
const char* const evaluatorAttribute = "evaluator";
const char* const topFractionAttribute = "topFraction";
const char* const sortOrderAttribute = "sortOrder";
const char* const seedLoadModeAttribute = "seedLoadMode";

} // namespace

void PopulationData::setDefaults()
{
    *this = PopulationData();
}

void PopulationData::randomizeNow()
{
    if (m_population)
        m_population->randomizeNow();
}

void PopulationData::loadFromXML(const AdvXMLParser::Element& element)
{
    m_size = element.getAttribute(sizeAttribute).getIntValue();
    m_targetFitness = element.getAttribute(targetFitnessAttribute).getFloatValue();
    m_mutationSizeGradient = element.getAttribute(mutationSizeGradientAttribute).getFloatValue();
    m_maxGenWithoutImprovement = element.getAttribute(maxGenWithoutImprovementAttribute).getIntValue();
    m_selectionMethod = element.getAttribute(selectionMethodAttribute).getValue();
    m_evaluator = element.getAttribute(evaluatorAttribute).getValue();
    m_topFraction = element.getAttribute(topFractionAttribute).getFloatValue();
    m_sortOrder = element.getAttribute(sortOrderAttribute).getValue();
    m_seedLoadMode = element.getAttribute(seedLoadModeAttribute).getIntValue();
}

void PopulationData::saveToXML(AdvXMLParser::Element& element) const
{
    element.addAttribute(sizeAttribute).setIntValue(m_size);
    element.addAttribute(targetFitnessAttribute).setFloatValue(m_targetFitness);
    element.addAttribute(mutationSizeGradientAttribute).setFloatValue(m_mutationSizeGradient);
    element.addAttribute(maxGenWithoutImprovementAttribute).setIntValue(m_maxGenWithoutImprovement);
    element.addAttribute(selectionMethodAttribute).setValue(m_selectionMethod);
    element.addAttribute(evaluatorAttribute).setValue(m_evaluator);
    element.addAttribute(topFractionAttribute).setFloatValue(m_topFraction);
    element.addAttribute(sortOrderAttribute).setValue(m_sortOrder);
    element.addAttribute(seedLoadModeAttribute).setIntValue(m_seedLoadMode);
}

void PopulationData::registerBindings()
{
    using P = PopulationData;
    using ExprParser::PrimitiveProxyCreator;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<PopulationData>());
    addBinding(table, "populationSize", PrimitiveProxyCreator<P, int, &P::m_size>::instance());
    addBinding(table, "targetFitness", PrimitiveProxyCreator<P, float, &P::m_targetFitness>::instance());
    addBinding(table, "sortOrder", PrimitiveProxyCreator<P, std::string, &P::m_sortOrder>::instance());
    addBinding(table, "topFraction", PrimitiveProxyCreator<P, float, &P::m_topFraction>::instance());
    addBinding(table, "seedLoadMode", PrimitiveProxyCreator<P, int, &P::m_seedLoadMode>::instance());
    addBinding(table, "randomizeNow", ExprParser::WriteOnlyMethod0Type<P, &P::randomizeNow>::instance());
}

} // namespace QXData
