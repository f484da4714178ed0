#include "physics/joints/RelationshipData.h"

#include "base/core/ClassFactory.h"
#include "base/core/ConsoleLine.h"
#include "base/core/xml/Element.h"
#include "base/core/ExactNumbers.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/TypeName.h"
#include "base/expr/values/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/nodes/FrameBufferPositions.h"

#include <algorithm>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

using R = RelationshipData;
using MetaBody0Binding = ExprParser::ReadWriteMethodType<R, std::string, &R::getMetaBodyName0, const std::string&,
                                                         &R::setMetaBodyName0>;
using MetaBody1Binding = ExprParser::ReadWriteMethodType<R, std::string, &R::getMetaBodyName1, const std::string&,
                                                         &R::setMetaBodyName1>;

bool hasAttribute(const Element& element, const char* name)
{
    return !XMLNode::isNull(element.getAttribute(name));
}

void writeVectorElement(Element& parent, const char* name, const QX::Vector3& v)
{
    writeVector3Attributes(parent.addElement(name), v[0], v[1], v[2]);
}

QX::Vector3 readVectorElement(const Element& parent, const char* name)
{
    const std::array<float, 3> values = readVector3Attributes(parent.getElement(name));
    return QX::Vector3(values[0], values[1], values[2]);
}

} // namespace

const char* const RelationshipData::worldName = "WORLD";

RelationshipData::RelationshipData() = default;

RelationshipData::RelationshipData(const RelationshipData& other)
    : TransformNode(other),
      m_isVirtualMuscle(other.m_isVirtualMuscle),
      m_preRotation(other.m_preRotation),
      m_postRotation(other.m_postRotation),
      m_boneGeometry(other.m_boneGeometry)
{
    copyFrom(other);
}

RelationshipData::~RelationshipData()
{
    detachFromTree();
}

void RelationshipData::detachFromTree()
{
    if (m_parentJoint) {
        auto& siblings = m_parentJoint->m_childJoints;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_parentJoint = nullptr;
    }
    for (RelationshipData* child : m_childJoints) {
        if (child->m_parentJoint == this)
            child->m_parentJoint = nullptr;
    }
    m_childJoints.clear();
}

float RelationshipData::getCurrentDofValue(int)
{
    return 0.0f;
}

RelationshipData::CoordsTypes RelationshipData::getFixedCoords()
{
    return CoordsNone;
}

void RelationshipData::copyFrom(const RelationshipData&) {}

void RelationshipData::applyRuntimeLimits() {}

void RelationshipData::rebuildDofList()
{
    m_dofRecords.clear();
    for (int degree = 0; degree < getNumDofs(); ++degree)
        addDofRecord(degree);
}

void RelationshipData::addDofRecord(int degree)
{
    m_dofRecords.push_back({degree, 0.0f});
}

void RelationshipData::reset()
{
    m_dofRecords.clear();
    m_metaBodyName0.clear();
    m_metaBodyName1.clear();
    // The former child joints stay alive (the character owns them); they
    // must not keep pointing at a parent that no longer lists them.
    for (RelationshipData* child : m_childJoints) {
        if (child->m_parentJoint == this)
            child->m_parentJoint = nullptr;
    }
    m_childJoints.clear();
    m_pinned = false;
    m_severed = false;
    m_jointIKType = 0;
    m_jointIKRootName.clear();
    m_isVirtualMuscle = false;
    m_preRotation = QX::Vector3(0.0f, 0.0f, 0.0f);
    m_postRotation = QX::Vector3(0.0f, 0.0f, 0.0f);
    TransformNode::reset();
}

// --- Joint tree ---

void RelationshipData::addChildJoint(RelationshipData* child)
{
    if (!child)
        return;
    // A joint cannot become its own descendant, in the joint tree or among
    // the nodes.
    for (RelationshipData* joint = this; joint; joint = joint->m_parentJoint) {
        if (joint == child)
            return;
    }
    for (ObjectNode* node = getParent(); node; node = node->getParent()) {
        if (node == child)
            return;
    }
    if (child->m_parentJoint && child->m_parentJoint != this)
        child->m_parentJoint->removeChildJoint(child);
    child->m_parentJoint = this;
    child->m_character = m_character;
    for (RelationshipData* existing : m_childJoints) {
        if (existing->getName() == child->getName())
            printConsoleLine("Relationship " + getName() + " already has child named " + child->getName());
    }
    // Adding the same joint again does not list it twice.
    if (std::find(m_childJoints.begin(), m_childJoints.end(), child) == m_childJoints.end())
        m_childJoints.push_back(child);
    addChild(child, false);
}

void RelationshipData::removeChildJoint(RelationshipData* child)
{
    auto it = std::find(m_childJoints.begin(), m_childJoints.end(), child);
    if (it == m_childJoints.end())
        return;
    m_childJoints.erase(it);
    child->m_parentJoint = nullptr;
    // An owned node child would be destroyed by the removal; it stays a
    // node child and goes with this joint.
    if (child->getParent() == this && !ownsChild(child))
        removeChild(child);
}

void RelationshipData::collectSubtree(std::vector<RelationshipData*>& joints)
{
    for (RelationshipData* child : m_childJoints) {
        child->collectSubtree(joints);
        joints.push_back(child);
    }
}

void RelationshipData::collectSubtreePreOrder(std::vector<RelationshipData*>& joints)
{
    for (RelationshipData* child : m_childJoints) {
        joints.push_back(child);
        child->collectSubtreePreOrder(joints);
    }
}

std::unique_ptr<RelationshipData> RelationshipData::createChildFromElement(Element& element, CharacterData* character,
                                                                           RelationshipData* parentJoint)
{
    std::unique_ptr<RelationshipData> joint =
        ClassFactory<RelationshipData>::getInstance().create(element.getName(), nullptr, true);
    joint->m_character = character;
    joint->m_parentJoint = parentJoint;
    if (parentJoint)
        joint->m_isRendered = parentJoint->m_isRendered;
    try {
        joint->loadFromXMLElement(element);
    } catch (...) {
        // Not listed by the parent yet; the link must not outlive the load.
        joint->m_parentJoint = nullptr;
        throw;
    }
    return joint;
}

// --- Body names ---

void RelationshipData::setMetaBodyName0(const std::string& name)
{
    m_metaBodyName0 = name;
    resolveMetaBodies();
}

void RelationshipData::setMetaBodyName1(const std::string& name)
{
    m_metaBodyName1 = name;
    resolveMetaBodies();
}

void RelationshipData::resolveMetaBodies()
{
    if (m_metaBodyName0.empty())
        m_metaBodyName0 = m_parentJoint ? m_parentJoint->m_metaBodyName1 : std::string(worldName);
    if (m_metaBodyName1.empty())
        m_metaBodyName1 = worldName;
}

// --- Character file ---

Element& RelationshipData::saveToXMLElement(Element& element)
{
    TransformNode::saveToXMLElement(element);
    AdvXMLParser::writeIntAttributeIfNonZero(element, "stackIndex", m_stackIndex);
    if (!m_dofRecords.empty()) {
        std::string order;
        for (const DofRecord& record : m_dofRecords)
            order += std::to_string(record.degree);
        element.addAttribute("dofOrder").setValue(order);
    }
    if (m_jointIKType >= 1 && m_jointIKType <= 3)
        element.addAttribute("jointIKType").setIntValue(m_jointIKType);
    if (m_jointIKType == 2 || m_jointIKType == 3)
        element.addAttribute("jointIKRootName").setValue(m_jointIKRootName);
    writeVectorElement(element, "preRotation", m_preRotation);
    writeVectorElement(element, "postRotation", m_postRotation);
    if (m_parentJoint || isCharacterRoot()) {
        element.addAttribute("metaBody").setValue(m_metaBodyName1);
    } else {
        element.addAttribute("metaBody0").setValue(m_metaBodyName0);
        element.addAttribute("metaBody1").setValue(m_metaBodyName1);
    }
    if (!m_childJoints.empty()) {
        Element& childJoints = element.addElement("ChildJoints");
        for (RelationshipData* child : m_childJoints)
            child->saveToXMLElement(childJoints);
    }
    element.addAttribute("isVirtualMuscle").setBoolValue(m_isVirtualMuscle);
    return element;
}

void RelationshipData::loadFromXMLElement(Element& element)
{
    // One digit per degree; anything else would come back from a save as a
    // different list. Checked first, so a refused element changes nothing.
    const std::string order = element.getAttribute("dofOrder").getValue();
    for (char c : order) {
        if (c < '0' || c > '9')
            throw InvalidXMLException(element, InvalidXMLException::UNEXPECTED_ELEMENT,
                                      " (its dofOrder \"" + order + "\" holds a character that is no degree)");
    }
    TransformNode::loadFromXMLElement(element);
    if (hasAttribute(element, "isRendered"))
        m_isRendered = element.getAttribute("isRendered").getValue() == "true";
    m_isVirtualMuscle = element.getAttribute("isVirtualMuscle").getValue() == "true";
    m_stackIndex = element.getAttribute("stackIndex").getIntValue();
    if (hasAttribute(element, "jointIKType"))
        m_jointIKType = element.getAttribute("jointIKType").getIntValue();
    if (hasAttribute(element, "jointIKRootName"))
        m_jointIKRootName = element.getAttribute("jointIKRootName").getValue();
    m_preRotation = readVectorElement(element, "preRotation");
    m_postRotation = readVectorElement(element, "postRotation");
    m_dofRecords.clear();
    for (char c : order)
        addDofRecord(c - '0');
    if (order.empty())
        rebuildDofList();
    for (const auto& attribute : element.getAttributes()) {
        const std::string& name = attribute->getName();
        if (name == "metaBody0")
            m_metaBodyName0 = attribute->getValue();
        else if (name == "metaBody" || name == "metaBody1")
            m_metaBodyName1 = attribute->getValue();
    }
    // The child joints of a "ChildJoints" element are made and owned by the
    // character that loads the joint; a joint without a character (a node
    // child of a scene node) has none.
    resolveMetaBodies();
}

void RelationshipData::copyCloneStateInto(RelationshipData& target)
{
    target.setName(getName());
    target.m_isRendered = m_isRendered;
    target.setVisibility(getVisibility());
    target.setRefFrameValue(getRefFrame());
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    target.getTMForBufferRef(current) = getTMForBuffer(current);
    target.setDirtyRecursive();
}

// --- Script names ---

void RelationshipData::registerBindings()
{
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<RelationshipData>(), getStaticTypeName<TransformNode>());
    addBinding(table, "metaBody0", MetaBody0Binding::instance());
    addBinding(table, "metaBody1", MetaBody1Binding::instance());
}

} // namespace QXData
