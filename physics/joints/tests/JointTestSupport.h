#pragma once

#include "base/core/xml/Element.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/math/Matrix4.h"
#include "physics/joints/JointRegistration.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tests/support/Translation.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jointtest {

// The node layer's registration, then the joint layer's, once per test
// program.
inline void registerOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        nodetest::registerOnce();
        registerJointClasses();
    });
}

// The node of a hinge at the position whose hinge axis (the node's x) is
// world z and whose orthogonal axis (its y) is world x.
inline QX::Matrix4 hingeAboutWorldZ(float x, float y, float z)
{
    QX::Matrix4 place = testsupport::translation(x, y, z);
    place(0, 0) = 0.0f;
    place(0, 2) = 1.0f;
    place(1, 0) = 1.0f;
    place(1, 1) = 0.0f;
    place(2, 1) = 1.0f;
    place(2, 2) = 0.0f;
    return place;
}

using Joints = std::vector<std::unique_ptr<QXData::RelationshipData>>;

// A "Relationships" document: each element of the root is a top-level joint
// of the kind its tag names.
class JointDocument : public LoadableFromXML {
public:
    explicit JointDocument(Joints& joints) : m_joints(joints) {}
    void loadFromElement(AdvXMLParser::Element& element) override
    {
        for (const auto& node : element.getChildren()) {
            if (!node->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
                continue;
            auto& child = static_cast<AdvXMLParser::Element&>(*node);
            m_joints.push_back(QXData::RelationshipData::createChildFromElement(child, nullptr, nullptr));
        }
    }
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override
    {
        for (const auto& joint : m_joints)
            joint->saveToXMLElement(element);
        return element;
    }
    std::string getElementName() const override { return "Relationships"; }

private:
    Joints& m_joints;
};

inline std::string savedText(Joints& joints)
{
    std::string text;
    JointDocument(joints).saveToString(text, false);
    return text;
}

inline Joints loadedFrom(const std::string& text)
{
    Joints joints;
    JointDocument(joints).loadFromString(text);
    return joints;
}

// A skeletal joint whose hard limits are 0.5, 1.5 and 2.5 and soft limits
// 0.25, 1.25 and 2.25 (twist, swing 1, swing 2), saved and read back: the
// sizes a loaded joint copies into its limit caches.
inline Joints reloadedSkeletalJointWithLimitSizes()
{
    QXData::SkeletalJointData source;
    for (int degree = 0; degree < 3; ++degree) {
        source.getPrimaryFrame()->getHardLimits().setSize(degree, 0.5f + degree);
        source.getPrimaryFrame()->getSoftLimits().setSize(degree, 0.25f + degree);
    }
    Joints joints;
    joints.push_back(std::make_unique<QXData::SkeletalJointData>(source));
    joints[0]->getPrimaryFrame()->getHardLimits() = source.getPrimaryFrame()->getHardLimits();
    joints[0]->getPrimaryFrame()->getSoftLimits() = source.getPrimaryFrame()->getSoftLimits();
    return loadedFrom(savedText(joints));
}

} // namespace jointtest
