#include "events/poses/PoseToolOptions.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"

#include <utility>

namespace QXData {

namespace {

using O = PoseToolOptions;
using GroundBinding = ExprParser::ReadWriteMethodType<O, bool, &O::isGroundCollisionEnabled, bool,
                                                      &O::setGroundCollisionEnabled>;
using CollisionBinding =
    ExprParser::ReadWriteMethodType<O, bool, &O::isCollisionEnabled, bool, &O::setCollisionEnabled>;
using GravityBinding = ExprParser::ReadWriteMethodType<O, bool, &O::isGravityEnabled, bool, &O::setGravityEnabled>;
using ProjectRootBinding =
    ExprParser::ReadWriteMethodType<O, bool, &O::isProjectRootEnabled, bool, &O::setProjectRootEnabled>;

// The stored order of the switches.
const std::pair<const char*, bool O::*> kStoredSwitches[] = {
    {"groundEnabled", &O::groundCollision},       {"collisionEnabled", &O::collision},
    {"gravityEnabled", &O::gravity},              {"behavioursEnabled", &O::behaviours},
    {"projectRootEnabled", &O::projectRoot},      {"frictionEnabled", &O::friction},
};

} // namespace

void PoseToolOptions::loadFromXMLElement(const AdvXMLParser::Element& element)
{
    for (const auto& [attribute, member] : kStoredSwitches)
        this->*member = element.getAttribute(attribute).getValue() == "true";
}

void PoseToolOptions::saveToXMLElement(AdvXMLParser::Element& element) const
{
    for (const auto& [attribute, member] : kStoredSwitches)
        element.addAttribute(attribute).setBoolValue(this->*member);
}

void PoseToolOptions::registerProperties()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(kClassName, kRegistryBaseName);
    addBinding(table, "groundEnabled", GroundBinding::instance());
    addBinding(table, "collisionEnabled", CollisionBinding::instance());
    addBinding(table, "gravityEnabled", GravityBinding::instance());
    addBinding(table, "projectRootEnabled", ProjectRootBinding::instance());
}

} // namespace QXData
