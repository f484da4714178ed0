/*
 * Builds, copies, saves and restores a joint with six free degrees and three frames. Each
 * constructor creates the frames first and then calls linkFrames, which hangs the secondary frame
 * below the joint and the drive frame below the primary. Reset and load finish with the same call,
 * so both end with that tree.
 */
#include "physics/joints/MagnetJointData.h"

#include "base/core/xml/Element.h"

namespace QXData {

namespace {

std::unique_ptr<Constraint> namedFrame(const std::string& name)
{
    auto frame = std::make_unique<Constraint>();
    frame->setName(name);
    return frame;
}

} // namespace

MagnetJointData::MagnetJointData()
{
    rebuildDofList();
    setPrimaryFrame(namedFrame(getName() + kPrimaryFrameSuffix));
    setSecondaryFrame(namedFrame(getName() + kSecondaryFrameSuffix));
    // Unlike the other two frames, this one is named by the suffix alone, matching
    // getDriveFrameName.
    setDriveFrame(namedFrame(kDriveFrameSuffix));
    linkFrames();
}

MagnetJointData::MagnetJointData(const MagnetJointData& other)
    : RelationshipData(other), m_fixedCoords(other.m_fixedCoords)
{
    rebuildDofList();
    // The frames are duplicated, not shared, so later changes to one joint's frames do not reach
    // the other.
    setPrimaryFrame(std::make_unique<Constraint>(*other.getPrimaryFrame()));
    setSecondaryFrame(std::make_unique<Constraint>(*other.getSecondaryFrame()));
    setDriveFrame(std::make_unique<Constraint>(*other.getDriveFrame()));
    linkFrames();
}

void MagnetJointData::linkFrames()
{
    addChild(getSecondaryFrame(), false);
    getPrimaryFrame()->addChild(getDriveFrame(), false);
}

std::string MagnetJointData::getDriveFrameName()
{
    return kDriveFrameSuffix;
}

std::unique_ptr<ObjectNode> MagnetJointData::clone()
{
    // Starts from a default joint, which already has its own linked frames, and lets
    // copyCloneStateInto fill it.
    auto copy = std::make_unique<MagnetJointData>();
    copyCloneStateInto(*copy);
    return copy;
}

const Geometry& MagnetJointData::getGeometry()
{
    // One static shape serves all magnet joints and is styled on each call, so do not treat the
    // result as this joint's own.
    static Geometry shape(Geometry::RPRO);
    return styleDisplayGeometry(shape);
}

void MagnetJointData::reset()
{
    RelationshipData::reset();
    getPrimaryFrame()->reset();
    getSecondaryFrame()->reset();
    getDriveFrame()->reset();
    m_fixedCoords.setBits(CoordsNone);
    linkFrames();
}

AdvXMLParser::Element& MagnetJointData::saveToXMLElement(AdvXMLParser::Element& element)
{
    AdvXMLParser::Element& own = RelationshipData::saveToXMLElement(element.addElement("MagnetJoint"));
    own.addAttribute("fixedCoordsRaw").setUnsignedValue(m_fixedCoords.getBits());
    getPrimaryFrame()->saveToXMLElement(own);
    getSecondaryFrame()->saveToXMLElement(own);
    getDriveFrame()->saveToXMLElement(own);
    writeIsRenderedRule(own);
    return own;
}

// Expects the "MagnetJoint" element itself, whereas saving takes its parent.
void MagnetJointData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    RelationshipData::loadFromXMLElement(element);
    m_fixedCoords.setBits(static_cast<unsigned>(element.getAttribute("fixedCoordsRaw").getIntValue()));
    getPrimaryFrame()->loadFromXMLElement(element);
    getSecondaryFrame()->loadFromXMLElement(element);
    getDriveFrame()->loadFromXMLElement(element);
    // Runs after the base load and the frame loads, so the names follow the loaded joint.
    nameFramesAfterJoint();
    linkFrames();
}

} // namespace QXData
