/*
 * Clones, draws and saves a joint without degrees of freedom, leaving the common joint state to
 * RelationshipData.
 */
#include "physics/joints/NullRelationshipData.h"

#include "base/core/xml/Element.h"

namespace QXData {

std::unique_ptr<ObjectNode> NullRelationshipData::clone()
{
    auto copy = std::make_unique<NullRelationshipData>();
    copyCloneStateInto(*copy);
    return copy;
}

const Geometry& NullRelationshipData::getGeometry()
{
    // Shared by all null joints and styled on each call.
    static Geometry shape(Geometry::NullRelationship);
    return styleDisplayGeometry(shape);
}

AdvXMLParser::Element& NullRelationshipData::saveToXMLElement(AdvXMLParser::Element& element)
{
    AdvXMLParser::Element& own = RelationshipData::saveToXMLElement(element.addElement("Null"));
    // Written after the base attributes, into the same "Null" element.
    writeIsRenderedRule(own);
    return own;
}

} // namespace QXData
