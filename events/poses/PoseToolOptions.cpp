/*
 * Reads and writes the six posing switches as XML attributes and offers four of them as script
 * properties. Loading and saving walk one table of attribute names and member pointers, so the two
 * directions cannot drift apart and the saved order is the table's. A property write goes through
 * a wrapper that calls the plain setter and then fires the engine event, while loading assigns the
 * members directly and fires nothing.
 */
#include "events/poses/PoseToolOptions.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "physics/joints/EngineEvents.h"

#include <utility>

namespace QXData {

namespace {

using O = PoseToolOptions;

// A property write sets the switch, then tells the views through the
// engine's frame-buffer event that what they show changed.
template <void (O::*Setter)(bool)>
void writePoseToolSwitch(O* options, bool enabled)
{
    (options->*Setter)(enabled);
    // Fires after the setter, so a listener that reads the switch back gets the new value. No
    // comparison is made, so writing the value already held fires as well.
    EngineEvents::fire(EngineEvents::kFrameBufferEvent, PoseToolOptions::kFrameBufferEventArgument);
}

using GroundBinding = ExprParser::ReadWriteMethodType<O, bool, &O::isGroundCollisionEnabled, bool,
                                                      &writePoseToolSwitch<&O::setGroundCollisionEnabled>>;
using CollisionBinding = ExprParser::ReadWriteMethodType<O, bool, &O::isCollisionEnabled, bool,
                                                         &writePoseToolSwitch<&O::setCollisionEnabled>>;
using GravityBinding = ExprParser::ReadWriteMethodType<O, bool, &O::isGravityEnabled, bool,
                                                       &writePoseToolSwitch<&O::setGravityEnabled>>;
using ProjectRootBinding = ExprParser::ReadWriteMethodType<O, bool, &O::isProjectRootEnabled, bool,
                                                           &writePoseToolSwitch<&O::setProjectRootEnabled>>;

// The stored order of the switches.
const std::pair<const char*, bool O::*> kStoredSwitches[] = {
    {"groundEnabled", &O::groundCollision},       {"collisionEnabled", &O::collision},
    {"gravityEnabled", &O::gravity},              {"behavioursEnabled", &O::behaviours},
    {"projectRootEnabled", &O::projectRoot},      {"frictionEnabled", &O::friction},
};

} // namespace

void PoseToolOptions::loadFromXMLElement(const AdvXMLParser::Element& element)
{
    // The match is exact, so "True" or "1" reads as off, and all six members are overwritten
    // whatever they held.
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
    // These names equal the stored attribute names; behaviours and friction are stored too but get
    // no property here.
    addBinding(table, "groundEnabled", GroundBinding::instance());
    addBinding(table, "collisionEnabled", CollisionBinding::instance());
    addBinding(table, "gravityEnabled", GravityBinding::instance());
    addBinding(table, "projectRootEnabled", ProjectRootBinding::instance());
}

} // namespace QXData
