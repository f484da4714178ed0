#pragma once

#include "physics/joints/SecondaryTwistAndSwingConstraint.h"
#include "physics/joints/TwistAndSwingLimit.h"

#include <array>
#include <memory>

namespace QXData {

// The primary frame of a twist-and-swing joint: the soft and the hard limit
// set and the twist, swing and linear enable flags. Both sets reach the
// joint through this frame's owner field.
class PrimaryTwistAndSwingConstraint : public SecondaryTwistAndSwingConstraint {
public:
    enum LimitKind { SoftKind = 0, HardKind = 1 };
    enum EnableFlag { TwistFlag = 0, SwingFlag = 1, LinearFlag = 2 };

    PrimaryTwistAndSwingConstraint();
    // Values, flags and transform; no owner and no display graphics.
    PrimaryTwistAndSwingConstraint(const PrimaryTwistAndSwingConstraint& other);

    void setJointLimit(const JointLimit& limit, int degree, int which) override;
    void setOwner(RelationshipData* joint) override { m_owner = joint; }
    void markLimitsSet() override;
    void setLimitGraphic(Renderable* graphic) override { m_twistGraphics[0] = graphic; }
    void setDegreeEnabled(int degree, bool enabled) override;
    std::string getLimitName(int which) override;
    JointLimit getJointLimit(int degree, int which) override;
    const TwistAndSwingLimit& getHardLimits() const override { return m_hardLimits; }
    TwistAndSwingLimit& getHardLimits() override { return m_hardLimits; }
    const TwistAndSwingLimit& getSoftLimits() const override { return m_softLimits; }
    TwistAndSwingLimit& getSoftLimits() override { return m_softLimits; }
    const QX::Matrix4& getTwistDisplayTransform() override { return m_twistDisplayTransform; }
    bool isDegreeEnabled(int degree) override;
    RelationshipData* getOwner() override { return m_owner; }
    // Shows the swing graphics by the swing flag and the twist graphics by
    // the twist flag, in their own flags and those of the viewed frame.
    void updateLimitGraphics() override;
    int getNumLimitKinds() override { return 2; }

    bool isTwistEnabled() { return isDegreeEnabled(TwistFlag); }
    bool isSwingEnabled() { return isDegreeEnabled(SwingFlag); }
    bool isLinearEnabled() { return isDegreeEnabled(LinearFlag); }
    void setIsTwistEnabled(bool enabled) { setDegreeEnabled(TwistFlag, enabled); }
    void setIsSwingEnabled(bool enabled) { setDegreeEnabled(SwingFlag, enabled); }
    void setIsLinearEnabled(bool enabled) { setDegreeEnabled(LinearFlag, enabled); }

    // "PrimaryFrameOffset" is the frame itself; "SoftLimits" and
    // "HardLimits" the sets while any degree is enabled; nothing else.
    SymbolSource* getChildSymbol(const std::string& name) override;
    // The same children for the property editor.
    PropertyIterator getChildIterator(int token) override;
    std::unique_ptr<ObjectNode> clone() override;
    // Both sets reset, no graphics, every degree enabled.
    void reset() override;
    AdvXMLParser::Element& saveToXMLElement(AdvXMLParser::Element& element) override;
    void loadFromXMLElement(AdvXMLParser::Element& element) override;
    // The hard and the soft swing limit, bound to the frame's transform.
    Renderable* createRenderObject(RendererHandle* handle) override;

    // Publishes the three enable flags and continues the lookup in the
    // secondary frame's names; part of the joint layer's registration.
    static void registerBindings();

private:
    // The set flags of both sets from the children of "JointLimits" saved
    // beside them; nothing when the element is absent.
    void readSetKinds(const AdvXMLParser::Element& jointLimits);

    RelationshipData* m_owner = nullptr;
    TwistAndSwingLimit m_softLimits{m_owner};
    TwistAndSwingLimit m_hardLimits{m_owner};
    QX::Matrix4 m_twistDisplayTransform;
    std::array<bool, 3> m_enabled{true, true, true};
    // Made by the display builds; the node owns the hard swing graphic as
    // its render object, this frame the soft one.
    std::array<Renderable*, 2> m_twistGraphics{};
    std::array<Renderable*, 2> m_swingGraphics{};
};

} // namespace QXData
