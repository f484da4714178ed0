/*
 * Moves a material interaction between its fields, XML attributes and property values. One table
 * ties each float field to its two attribute names, and loading, saving and property lookup all
 * walk it, so a parameter added there is covered by all three. The name is a string outside the
 * table and is handled separately in each.
 */
#include "scene/model/document/MaterialInteraction.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/bindings/PrimitiveProxyType.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"

#include <array>
#include <string_view>

namespace QXData {

namespace {

using Field = float MaterialInteraction::*;

// The plain name serves both as an attribute name and as the property token; the binary name is
// used in XML only.
struct Parameter {
    const char* name;
    const char* binaryName;
    Field field;
};

// Stored and shown in this order.
const std::array<Parameter, 6> kParameters{{
    {"restitution", "brestitution", &MaterialInteraction::restitution},
    {"friction", "bfriction", &MaterialInteraction::friction},
    {"primarySlip", "bprimarySlip", &MaterialInteraction::primarySlip},
    {"secondarySlip", "bsecondarySlip", &MaterialInteraction::secondarySlip},
    {"maxAdhesiveForce", "bmaxAdhesiveForce", &MaterialInteraction::maxAdhesiveForce},
    {"softness", "bsoftness", &MaterialInteraction::softness},
}};

bool hasInteractionAttribute(const AdvXMLParser::Element& element, const char* name)
{
    return !AdvXMLParser::XMLNode::isNull(element.getAttribute(name));
}

} // namespace

MaterialInteraction MaterialInteraction::makeDefault()
{
    MaterialInteraction interaction(kDefaultName);
    interaction.restitution = kDefaultRestitution;
    interaction.friction = kDefaultFriction;
    return interaction;
}

void MaterialInteraction::loadFromXML(const AdvXMLParser::Element& element)
{
    if (hasInteractionAttribute(element, "name"))
        name = element.getAttribute("name").getStringValue();
    // Either attribute is enough for the field to be read. The test comes first so that an element
    // with neither leaves the field as it was, for example friction at 100 after makeDefault().
    for (const Parameter& parameter : kParameters) {
        if (hasInteractionAttribute(element, parameter.binaryName) || hasInteractionAttribute(element, parameter.name))
            this->*parameter.field = readFloatAttribute(element, parameter.binaryName, parameter.name);
    }
}

void MaterialInteraction::saveToXML(AdvXMLParser::Element& element) const
{
    element.addAttribute("name").setValue(name);
    for (const Parameter& parameter : kParameters)
        writeFloatAttribute(element, this->*parameter.field, parameter.binaryName, parameter.name);
}

// The value returned is built on the address of the member itself, not on a copy, so the
// interaction must stay alive and in place while that value is used.
ExprParser::ValuePtr MaterialInteraction::getPropertyValue(int token)
{
    static const int kNameToken = XMLNames::getToken("name");
    if (token == kNameToken)
        return ExprParser::proxyOf(ExprParser::PrimitiveROProxyType<std::string, true>::instance(), &name);
    for (const Parameter& parameter : kParameters) {
        if (token == XMLNames::getToken(parameter.name))
            return ExprParser::proxyOf(ExprParser::PrimitiveProxyType<float>::instance(), &(this->*parameter.field));
    }
    return ExprParser::ValuePtr();
}

} // namespace QXData
