/*
 * Carries a target and its two bounds between the object and its XML, and publishes the same three
 * fields for reflection.
 */
#include "evolution/TaskTemplateParam.h"

#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/PrimitiveProxyCreator.h"
#include "base/expr/values/ReflectionRegistry.h"

namespace QXData {

void TaskTemplateParam::loadFromXML(const AdvXMLParser::Element& element)
{
    m_target = element.getAttribute("target").getValue();
    // The bounds are stored unchecked, so lower may exceed upper; TaskParam's constructor copes by
    // taking the distance between them. An absent upperBound replaces the default 1 with 0.
    m_lowerBound = element.getAttribute("lowerBound").getFloatValue();
    m_upperBound = element.getAttribute("upperBound").getFloatValue();
}

void TaskTemplateParam::saveToXML(AdvXMLParser::Element& element) const
{
    element.addAttribute("target").setValue(m_target);
    element.addAttribute("lowerBound").setFloatValue(m_lowerBound);
    element.addAttribute("upperBound").setFloatValue(m_upperBound);
}

void TaskTemplateParam::registerBindings()
{
    using P = TaskTemplateParam;
    using ExprParser::PrimitiveProxyCreator;
    // Held by reference, so the bindings land in the registry's own table for this class and not
    // in a copy.
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<TaskTemplateParam>());
    addBinding(table, "target", PrimitiveProxyCreator<P, std::string, &P::m_target>::instance());
    addBinding(table, "lowerBound", PrimitiveProxyCreator<P, float, &P::m_lowerBound>::instance());
    addBinding(table, "upperBound", PrimitiveProxyCreator<P, float, &P::m_upperBound>::instance());
}

} // namespace QXData
