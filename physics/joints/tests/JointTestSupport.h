#pragma once

#include "base/core/xml/Element.h"
#include "base/core/persist/LoadableFromXML.h"
#include "physics/joints/JointRegistration.h"
#include "physics/joints/RelationshipData.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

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

} // namespace jointtest
