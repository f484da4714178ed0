/*
 * Defines a six-degree joint that fills its degree list on construction, keeps a target-mode flag
 * in its XML element and holds its physics level below the runtime one.
 */
#include "physics/joints/RPROJointData.h"

#include "base/core/xml/Element.h"

namespace QXData {

RPROJointData::RPROJointData()
{
    // Called here, not in the base constructor, because getNumDofs only gives 6 once this class is
    // being built.
    rebuildDofList();
}

RPROJointData::RPROJointData(const RPROJointData& other)
    : RelationshipData(other), m_isInGlobalTargetMode(other.m_isInGlobalTargetMode)
{
}

void RPROJointData::setPhysicsLevel(int level, FrameBufferIterator* position)
{
    constexpr int kCollisionOnlyLevel = 3;
    // The base method hands the level on, so the child body part and the child joints get 3 as
    // well.
    RelationshipData::setPhysicsLevel(level == kRuntimeLevel ? kCollisionOnlyLevel : level, position);
}

std::unique_ptr<ObjectNode> RPROJointData::clone()
{
    auto copy = std::make_unique<RPROJointData>();
    copyCloneStateInto(*copy);
    return copy;
}

const Geometry& RPROJointData::getGeometry()
{
    static Geometry shape(Geometry::RPRO);
    return styleDisplayGeometry(shape);
}

AdvXMLParser::Element& RPROJointData::saveToXMLElement(AdvXMLParser::Element& element)
{
    AdvXMLParser::Element& own = RelationshipData::saveToXMLElement(element.addElement("RPROJoint"));
    if (m_isInGlobalTargetMode)
        own.addAttribute("isInGlobalTargetMode").setValue("true");
    return own;
}

void RPROJointData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    RelationshipData::loadFromXMLElement(element);
    m_isInGlobalTargetMode = element.getAttribute("isInGlobalTargetMode").getValue() == "true";
    setIsRendered(true);
}

} // namespace QXData
