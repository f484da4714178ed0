#pragma once

#include "physics/joints/RelationshipData.h"

namespace QXData {

class HingeConstraint;

// A joint that turns about one axis: one degree of freedom (its degree list
// still names the three angles), a hinge frame holding the limit and a
// hidden secondary frame below the joint.
class HingeData : public RelationshipData {
public:
    HingeData();
    // The joint's copy and fresh frames that take the source's limit.
    HingeData(const HingeData& other);

    std::string getRuntimeKindName() const override { return "Hinge"; }
    int getNumDofs() const override { return 1; }
    // The standard stored effector, through the registered maker.
    void createDefaultEffector() override;
    // Without a buffered transform nothing is free, a severed hinge is free
    // in every degree, otherwise only the angles and degree 6.
    bool isDofFree(int degree) override;
    std::unique_ptr<ObjectNode> clone() override;
    const Geometry& getGeometry() override;
    int getTypeToken(int token) override;
    // The joint's reset, then the hinge frame's.
    void reset() override;

    HingeConstraint* getHingeFrame() const;

    // The hinge angle in radians: the X Euler angle of the displayed joint
    // transform relative to the hinge frame placed on the joint's own
    // transform. Setting it edits the displayed frame and asks for a redraw.
    float getCurrentAngle();
    void setCurrentAngle(float radians);
    // The same in the user's angle unit ("currentAngle").
    float getUserCurrentAngle();
    void setUserCurrentAngle(float value);
    // Degree 0 is the hinge angle, any other 0.
    float getCurrentDofValue(int degree) override;

    // Publishes "currentAngle"; part of the joint layer's registration.
    static void registerBindings();
    // "currentAngle" by its vocabulary id; other ids go to the joint.
    ExprParser::ValuePtr getPropertyValue(int token) override;

    // Adds a "Hinge" element: the joint's attributes, the hinge frame, then
    // the isRendered rule. The secondary frame is not saved.
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

protected:
    // The hinge axis is X, so a mirror negates X to keep its sense.
    int getMirrorNegatedRow() const override { return 0; }

private:
    // Frames named after the joint, owned by it, hidden, the secondary
    // below the joint.
    void makeFrames(const std::string& prefix);
};

} // namespace QXData
