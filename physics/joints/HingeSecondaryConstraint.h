#pragma once

#include "physics/joints/Constraint.h"

namespace QXData {

// The second frame of a hinge, on the other body. It has no data of its
// own and is neither saved nor loaded; showing or hiding it also shows or
// hides its joint's display.
class HingeSecondaryConstraint : public Constraint {
public:
    // The draw-mode flag of a joint's display that follows this frame.
    static constexpr unsigned kJointDisplayFlag = 131072;

    HingeSecondaryConstraint() = default;
    HingeSecondaryConstraint(const HingeSecondaryConstraint& other) = default;

    void setOwner(RelationshipData* joint) override { m_owner = joint; }
    RelationshipData* getHingeOwner() const { return m_owner; }

    void setVisibility(bool visible) override;
    std::unique_ptr<ObjectNode> clone() override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override { return element; }
    void loadFromXMLElement(AdvXMLParser::Element&) override {}

private:
    RelationshipData* m_owner = nullptr;
};

} // namespace QXData
