#pragma once

#include "physics/joints/RelationshipData.h"

namespace QXData {

// A joint of relative position and relative orientation: six degrees of
// freedom (the three shoulder-Euler angles, then x, y, z) and no frames.
// It is always drawn.
class RPROJointData : public RelationshipData {
public:
    RPROJointData();
    // The joint's copy, then the target-mode flag; the degree list of a copy
    // stays empty (a load rebuilds it).
    RPROJointData(const RPROJointData& other);

    std::string getRuntimeKindName() const override { return "RPROJoint"; }
    int getNumDofs() const override { return 6; }
    std::unique_ptr<ObjectNode> clone() override;
    const Geometry& getGeometry() override;
    // The runtime joint is never switched on: level 5 is taken as 3.
    void setPhysicsLevel(int level, FrameBufferIterator* position) override;
    // No default effector for this kind.
    void createDefaultEffector() override {}

    // Adds an "RPROJoint" element to the element given and writes into it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    // Also reads "isInGlobalTargetMode"; isRendered ends true whatever the
    // element says.
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

    // The runtime joint's target is given in world space.
    bool getIsInGlobalTargetMode() const { return m_isInGlobalTargetMode; }
    void setIsInGlobalTargetMode(bool on) { m_isInGlobalTargetMode = on; }

private:
    bool m_isInGlobalTargetMode = false;
};

} // namespace QXData
