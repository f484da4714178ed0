/*
 * Turns one template parameter into a concrete task value, then stores that value as XML and
 * publishes it for reflection.
 */
#include "evolution/TaskParam.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/expr/script/MersenneTwister.h"
#include "base/expr/script/Randomizer.h"
#include "base/expr/bindings/PrimitiveProxyCreator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "evolution/TaskTemplateParam.h"

#include <cmath>

namespace QXData {

// One rand() call per construction on the shared generator, so the order in which parameters are
// built decides which value each gets.
TaskParam::TaskParam(const TaskTemplateParam& templateParam) : m_target(templateParam.getTarget())
{
    // The range starts at the lower bound and extends by the interval's
    // size, also when the bounds are swapped.
    const double lower = templateParam.getLowerBound();
    // Bounds 5 and 2 give a span of 3, so the draw runs from 5 up to 8. The arithmetic stays in
    // double, and only the sum is rounded to float.
    const double span = std::fabs(static_cast<double>(templateParam.getUpperBound()) - lower);
    m_value = static_cast<float>(lower + Randomizer::getGlobal().rand() * span);
}

void TaskParam::loadFromXML(const AdvXMLParser::Element& element)
{
    m_target = element.getAttribute("target").getValue();
    m_value = readFloatAttribute(element, "bValue", "value");
}

void TaskParam::saveToXML(AdvXMLParser::Element& element) const
{
    element.addAttribute("target").setValue(m_target);
    // Passes the same two names in the same order as loadFromXML; change both together.
    writeFloatAttribute(element, m_value, "bValue", "value");
}

void TaskParam::registerBindings()
{
    using P = TaskParam;
    using ExprParser::PrimitiveProxyCreator;
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<TaskParam>());
    addBinding(table, "target", PrimitiveProxyCreator<P, std::string, &P::m_target>::instance());
    addBinding(table, "value", PrimitiveProxyCreator<P, float, &P::m_value>::instance());
}

} // namespace QXData
