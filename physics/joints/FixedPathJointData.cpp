#include "physics/joints/FixedPathJointData.h"

#include "base/core/xml/Element.h"

namespace QXData {

FixedPathJointData::FixedPathJointData()
{
    rebuildDofList();
}

std::unique_ptr<ObjectNode> FixedPathJointData::clone()
{
    auto copy = std::make_unique<FixedPathJointData>();
    copyCloneStateInto(*copy);
    return copy;
}

const Geometry& FixedPathJointData::getGeometry()
{
    static const Geometry shape(Geometry::RPRO);
    return shape;
}

AdvXMLParser::Element& FixedPathJointData::saveToXMLElement(AdvXMLParser::Element& element)
{
    return RelationshipData::saveToXMLElement(element.addElement("FixedPathJoint"));
}

} // namespace QXData
