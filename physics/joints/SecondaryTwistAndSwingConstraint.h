#pragma once

#include "physics/joints/Constraint.h"

namespace QXData {

// The second frame of a twist-and-swing joint. Its initial values are
// twist-swing angles; the frame's rotation is the inverse of the rotation
// they describe.
class SecondaryTwistAndSwingConstraint : public Constraint {
public:
    SecondaryTwistAndSwingConstraint() = default;
    SecondaryTwistAndSwingConstraint(const SecondaryTwistAndSwingConstraint& other) = default;

    void setInitialValue(int degree, float value) override;
    void setInitialValues(const QX::Vector3& values) override;
    void setPrimaryFrame(Constraint* primary) override { m_primaryFrame = primary; }
    float getInitialValue(int degree) override;
    QX::Vector3 getInitialValues() override;
    // Twist, swing1, swing2 and radius.
    int getNumDegrees() override { return TwistAndSwingLimit::kNumDegrees; }
    Constraint* getPrimaryFrame() const { return m_primaryFrame; }

    // Initial values of degrees 0 to 2 in the user's angle unit.
    float getUserInitialTwist() { return getUserInitial(0); }
    float getUserInitialSwing1() { return getUserInitial(1); }
    float getUserInitialSwing2() { return getUserInitial(2); }
    void setUserInitialTwist(float value) { setUserInitial(0, value); }
    void setUserInitialSwing1(float value) { setUserInitial(1, value); }
    void setUserInitialSwing2(float value) { setUserInitial(2, value); }

    // "SecondaryFrameOffset" is the frame itself; other names are the
    // node's children.
    SymbolSource* getChildSymbol(const std::string& name) override;
    // The same child for the property editor.
    PropertyIterator getChildIterator(int token) override;
    std::unique_ptr<ObjectNode> clone() override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;

    // Publishes "twist", "swing1" and "swing2"; part of the joint layer's
    // registration.
    static void registerBindings();

private:
    float getUserInitial(int degree);
    void setUserInitial(int degree, float value);

    Constraint* m_primaryFrame = nullptr;
};

} // namespace QXData
