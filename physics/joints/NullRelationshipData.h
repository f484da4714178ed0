#pragma once

#include "physics/joints/RelationshipData.h"

namespace QXData {

// A joint that joins nothing: no degrees of freedom and no frames; its
// runtime joint is the null runtime joint.
class NullRelationshipData : public RelationshipData {
public:
    NullRelationshipData() = default;
    NullRelationshipData(const NullRelationshipData& other) = default;

    std::string getRuntimeKindName() const override { return "Null"; }
    int getNumDofs() const override { return 0; }
    void createDefaultEffector() override {}
    std::unique_ptr<ObjectNode> clone() override;
    const Geometry& getGeometry() override;

    // Adds a "Null" element, writes the joint's attributes and the
    // isRendered rule into it.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
};

} // namespace QXData
