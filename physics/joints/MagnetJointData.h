#pragma once

#include "base/expr/bindings/CompoundBool.h"
#include "physics/joints/RelationshipData.h"

namespace QXData {

// A joint that pulls its child body toward a target through a drive frame:
// six free degrees, a stored set of fixed coordinates, and three frames of
// its own (primary, secondary below the joint, drive below the primary).
class MagnetJointData : public RelationshipData {
public:
    MagnetJointData();
    // The joint's copy, the fixed set and copies of the three frames.
    MagnetJointData(const MagnetJointData& other);

    std::string getRuntimeKindName() const override { return "MagnetJoint"; }
    int getNumDofs() const override { return 6; }
    void createDefaultEffector() override {}
    bool isDofFree(int) override { return true; }
    CoordsTypes getFixedCoords() override { return static_cast<CoordsTypes>(m_fixedCoords.getBits()); }
    void setFixedCoords(CoordsTypes coords) { m_fixedCoords.setBits(coords); }
    std::unique_ptr<ObjectNode> clone() override;
    // "DriveFrame", whatever the joint's name.
    std::string getDriveFrameName() override;
    const Geometry& getGeometry() override;
    // Scripts know the joint by its runtime kind name.
    std::string getClassName() override { return getRuntimeKindName(); }
    // The frames reset too; the fixed set becomes empty.
    void reset() override;

    // Adds a "MagnetJoint" element: the joint's attributes, "fixedCoordsRaw",
    // the three frames in order, then the isRendered rule.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

private:
    // The secondary frame below the joint, the drive frame below the
    // primary frame.
    void linkFrames();

    CompoundBool<CoordsTypes> m_fixedCoords;
};

} // namespace QXData
