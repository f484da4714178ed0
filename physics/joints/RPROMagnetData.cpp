/*
 * Defines the magnet variant of the joint, which differs in its XML element name, its type token
 * and how its visibility is saved and loaded.
 */
#include "physics/joints/RPROMagnetData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"

namespace QXData {

std::unique_ptr<ObjectNode> RPROMagnetData::clone()
{
    auto copy = std::make_unique<RPROMagnetData>();
    copyCloneStateInto(*copy);
    return copy;
}

int RPROMagnetData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken("RPROMagnet");
    return kToken;
}

AdvXMLParser::Element& RPROMagnetData::saveToXMLElement(AdvXMLParser::Element& element)
{
    AdvXMLParser::Element& own = RelationshipData::saveToXMLElement(element.addElement("RPROMagnet"));
    if (!getIsRendered())
        own.addAttribute("isRendered").setValue("false");
    return own;
}

void RPROMagnetData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    // Calls the grandparent's load on purpose: RPROJointData's own version would end by forcing
    // the magnet visible.
    RelationshipData::loadFromXMLElement(element);
}

} // namespace QXData
