/*
 * Builds, copies, draws and saves a joint without frames, leaving most of the work to
 * RelationshipData.
 */
#include "physics/joints/FixedPathJointData.h"

#include "base/core/xml/Element.h"

namespace QXData {

FixedPathJointData::FixedPathJointData()
{
    rebuildDofList();
}

std::unique_ptr<ObjectNode> FixedPathJointData::clone()
{
    // Starts from a newly constructed joint, whose constructor builds the degree list; the copy
    // constructor would leave it empty.
    auto copy = std::make_unique<FixedPathJointData>();
    copyCloneStateInto(*copy);
    return copy;
}

const Geometry& FixedPathJointData::getGeometry()
{
    static Geometry shape(Geometry::RPRO);
    return styleDisplayGeometry(shape);
}

AdvXMLParser::Element& FixedPathJointData::saveToXMLElement(AdvXMLParser::Element& element)
{
    return RelationshipData::saveToXMLElement(element.addElement("FixedPathJoint"));
}

} // namespace QXData
