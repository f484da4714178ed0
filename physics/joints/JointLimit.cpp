/*
 * Converts a single joint limit between its stored form, the user's angle unit, XML child elements
 * and script names. The stored value stays in radians: scripts reach it through the user-unit
 * accessors, while the XML methods use the field directly, so saved files do not depend on the
 * display unit.
 */
#include "physics/joints/JointLimit.h"

#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "physics/joints/JointSceneAccess.h"

using AdvXMLParser::Element;

namespace QXData {

namespace {

using L = JointLimit;
using ValueBinding = ExprParser::ReadWriteMethodType<L, float, &L::getUserValue, float, &L::setUserValue>;
using StiffnessBinding = ExprParser::ReadWriteMethodType<L, float, &L::getStiffness, float, &L::setStiffness>;
using RestitutionBinding = ExprParser::ReadWriteMethodType<L, float, &L::getRestitution, float, &L::setRestitution>;
using DampingBinding = ExprParser::ReadWriteMethodType<L, float, &L::getDamping, float, &L::setDamping>;

} // namespace

// With degrees as the unit, a stored 1.5708 is returned as about 90.
float JointLimit::getUserValue() const
{
    return JointSceneAccess::toUserAngle(m_value);
}

// Leaves m_set as it was, so a limit that was not set still writes no elements afterwards.
void JointLimit::setUserValue(float value)
{
    m_value = JointSceneAccess::fromUserAngle(value);
}

void JointLimit::writeLimitElements(Element& element) const
{
    if (!m_set)
        return;
    element.getOrAddElement("Value").setFloatValue(m_value);
    element.getOrAddElement("Stiffness").setFloatValue(m_stiffness);
    element.getOrAddElement("Restitution").setFloatValue(m_restitution);
    element.getOrAddElement("Damping").setFloatValue(m_damping);
}

// Call this just for an element that holds a limit: an empty one still ends up set, with stiffness
// 0 and not the default 1.5.
void JointLimit::readLimitElements(const Element& element)
{
    m_value = element.getElement("Value").getFloatValue();
    m_stiffness = element.getElement("Stiffness").getFloatValue();
    m_restitution = element.getElement("Restitution").getFloatValue();
    m_damping = element.getElement("Damping").getFloatValue();
    m_set = true;
}

void JointLimit::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<JointLimit>());
    addBinding(table, "Value", ValueBinding::instance());
    addBinding(table, "Stiffness", StiffnessBinding::instance());
    addBinding(table, "Restitution", RestitutionBinding::instance());
    addBinding(table, "Damping", DampingBinding::instance());
}

} // namespace QXData
