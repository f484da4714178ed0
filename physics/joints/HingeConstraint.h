#pragma once

#include "physics/joints/Constraint.h"
#include "physics/joints/HingeLimit.h"

namespace QXData {

// The primary frame of a hinge: the initial hinge angle (a rotation about
// the frame's X axis, kept in the frame's rotation), the enabled flag and
// the lower and upper limit.
class HingeConstraint : public Constraint {
public:
    enum LimitSide { LowerSide = 0, UpperSide = 1 };

    HingeConstraint() = default;
    HingeConstraint(const HingeConstraint& other) = default;

    void setJointLimit(const JointLimit& limit, int degree, int which) override;
    void setInitialValue(int degree, float value) override;
    void setInitialValues(const QX::Vector3& values) override;
    void setOwner(RelationshipData* joint) override;
    void markLimitsSet() override;
    void setDegreeEnabled(int degree, bool enabled) override;
    float getInitialValue(int degree) override;
    QX::Vector3 getInitialValues() override;
    std::string getLimitName(int which) override;
    JointLimit getJointLimit(int degree, int which) override;
    bool isDegreeEnabled(int degree) override;
    int getNumDegrees() override { return 1; }
    int getNumLimitKinds() override { return 2; }

    bool isEnabled() { return isDegreeEnabled(0); }
    void setIsEnabled(bool enabled) { setDegreeEnabled(0, enabled); }
    // The initial hinge angle in the user's angle unit.
    float getUserInitialTwist();
    void setUserInitialTwist(float value);
    HingeLimit& getLimit() { return m_limit; }

    // "JointLimits" gives the limit while the frame is enabled, nothing
    // while it is disabled; other names are the node's children.
    SymbolSource* getChildSymbol(const std::string& name) override;
    // The same child for the property editor.
    PropertyIterator getChildIterator(int token) override;
    std::unique_ptr<ObjectNode> clone() override;
    // Enabled, and the limit reset.
    void reset() override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    // The limit's shape, shown while the frame is enabled.
    Renderable* createRenderObject(RendererHandle* handle) override;

    // Publishes "enabled" and "initialAngle"; part of the joint layer's
    // registration.
    static void registerBindings();

private:
    bool m_enabled = true;
    HingeLimit m_limit;
};

} // namespace QXData
