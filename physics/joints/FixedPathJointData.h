#pragma once

#include "physics/joints/RelationshipData.h"

namespace QXData {

// A joint that moves its child body along a fixed path: three degrees of
// freedom and no frames.
class FixedPathJointData : public RelationshipData {
public:
    FixedPathJointData();
    // The joint's copy; the degree list of a copy stays empty (a load
    // rebuilds it).
    FixedPathJointData(const FixedPathJointData& other) = default;

    std::string getRuntimeKindName() const override { return "FixedPathJoint"; }
    int getNumDofs() const override { return 3; }
    void createDefaultEffector() override {}
    std::unique_ptr<ObjectNode> clone() override;
    const Geometry& getGeometry() override;

    // Adds a "FixedPathJoint" element holding the joint's attributes only.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
};

} // namespace QXData
