/*
 * Keeps a stored joint between two body parts: its place in the joint tree, its saved form and its
 * link to a runtime joint. A load or a setter supplies body names, and resolveMetaBodies turns
 * them into pointers and hangs the second body under the joint. incarnate builds the runtime
 * joint, after which setPhysicsLevel steps through the levels, switching that joint on or off and
 * joining or leaving the ticks. fillTM then takes the pose from the stored channels, the runtime
 * joint or a blend of both. disincarnate undoes incarnate.
 */
#include "physics/joints/RelationshipData.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/util/ConsoleLine.h"
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/util/StringUtils.h"
#include "base/core/xml/Element.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/containers/TypeName.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/RestrictedType.h"
#include "base/math/Quat.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/WorldAccessor.h"
#include "scene/nodes/tree/NodeRename.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

// The joint's display and the editing tools' operations on it are in
// RelationshipDataEditing.cpp.

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

using R = RelationshipData;
using MetaBody0Binding = ExprParser::ReadWriteMethodType<R, std::string, &R::getMetaBodyName0, const std::string&,
                                                         &R::setMetaBodyName0>;
using MetaBody1Binding = ExprParser::ReadWriteMethodType<R, std::string, &R::getMetaBodyName1, const std::string&,
                                                         &R::setMetaBodyName1>;

// Tells an absent attribute from one that is present but empty, so a load can keep the current
// value when nothing was written.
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

// Ignores case, so "World" and "world" both match "WORLD". The name is copied because toUpperCase
// changes its argument in place.
bool isWorldName(const std::string& name)
{
    std::string upper = name;
    toUpperCase(upper);
    return upper == RelationshipData::kWorldName;
}

} // namespace

const char* const RelationshipData::kWorldName = "WORLD";

// --- Coordinate kinds --------------------------------------------------------

namespace {

struct CoordsTypesEntry {
    const char* name;
    RelationshipData::CoordsTypes value;
};

// Serves both lookups below, value to name and name to value, so a new kind needs only one entry
// here to work in both directions.
constexpr CoordsTypesEntry kCoordsTypesNames[] = {
    {"CoordsNone", RelationshipData::CoordsNone},
    {"CoordsTwist", RelationshipData::CoordsTwist},
    {"CoordsSwing1", RelationshipData::CoordsSwing1},
    {"CoordsSwing2", RelationshipData::CoordsSwing2},
    {"CoordsPos0", RelationshipData::CoordsPos0},
    {"CoordsPos1", RelationshipData::CoordsPos1},
    {"CoordsPos2", RelationshipData::CoordsPos2},
    {"CoordsSwing", RelationshipData::CoordsSwing},
    {"CoordsAngular", RelationshipData::CoordsAngular},
    {"CoordsLinear", RelationshipData::CoordsLinear},
    {"CoordsLinearAndTwist", RelationshipData::CoordsLinearAndTwist},
    {"CoordsLinearAndSwing1", RelationshipData::CoordsLinearAndSwing1},
    {"CoordsLinearAndSwing2", RelationshipData::CoordsLinearAndSwing2},
    {"CoordsLinearAndSwing", RelationshipData::CoordsLinearAndSwing},
    {"CoordsAll", RelationshipData::CoordsAll},
};

} // namespace

// The whole value must equal an entry; bits are not tested one by one. A combination that has no
// entry gets the name returned after the loop.
std::string RelationshipData::getCoordsTypesName(unsigned coords)
{
    for (const CoordsTypesEntry& entry : kCoordsTypesNames) {
        if (entry.value == coords)
            return entry.name;
    }
    return "CoordsLinearAndSwing";
}

// The match is exact, including case. A name that is not in the table gives CoordsLinear instead
// of an error.
RelationshipData::CoordsTypes RelationshipData::getCoordsTypesFromName(const std::string& name)
{
    for (const CoordsTypesEntry& entry : kCoordsTypesNames) {
        if (name == entry.name)
            return entry.value;
    }
    return CoordsLinear;
}

// --- Construction and degrees of freedom -------------------------------------

RelationshipData::RelationshipData() = default;

// Body names, body pointers, tree links and the runtime joint are not taken from the other joint
// here. The copy must be given its bodies and its parent separately.
RelationshipData::RelationshipData(const RelationshipData& other)
    : StoredJoint(other),
      m_isVirtualMuscle(other.m_isVirtualMuscle),
      m_preRotation(other.m_preRotation),
      m_postRotation(other.m_postRotation),
      m_boneGeometry(other.m_boneGeometry)
{
    copyFrom(other);
}

RelationshipData::~RelationshipData()
{
    // Leaves the tick listeners and releases the runtime joint first.
    disincarnate(FrameBufferPositions::getCurrent());
    releaseBoneRenderObjects();
    // Another joint may have adopted this body since, so the owner link is cleared only while it
    // still names this joint.
    if (m_metaBody1 && m_metaBody1->getOwnerJoint() == this)
        m_metaBody1->setOwnerJoint(nullptr);
    detachFromTree();
}

// Cuts the joint links in both directions, so that neither the parent's list nor a child's parent
// pointer still refers to this joint once it is gone. The children themselves are not destroyed.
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

void RelationshipData::printConstraints() {}

// Lists the degrees in their natural order, each with value 0. With six degrees the records hold
// 0, 1, 2, 3, 4, 5. The count comes from getNumDofs, so the kind must be fully chosen before this
// is called.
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

// Clears the joint's own data and lets go of its children and bodies. The degree list is left
// empty, not rebuilt, and neither the parent link nor the runtime joint is touched in these steps.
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
    m_metaBody0 = nullptr;
    m_metaBody1 = nullptr;
    m_pinned = false;
    m_severed = false;
    m_jointIKType = 0;
    m_jointIKRootName.clear();
    m_isVirtualMuscle = false;
    // Goes through the setter so that the blend state kept for the old source is cleared too.
    setTransitionSource(nullptr);
    m_animationRotation = nullptr;
    m_preRotation = QX::Vector3(0.0f, 0.0f, 0.0f);
    m_postRotation = QX::Vector3(0.0f, 0.0f, 0.0f);
    TransformNode::reset();
}

// --- Joint tree --------------------------------------------------------------

void RelationshipData::addChildJoint(StoredJoint* stored)
{
    // A stored joint of another class gives null here and is ignored.
    auto* child = dynamic_cast<RelationshipData*>(stored);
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
    // Must come before the new parent is set, because removeChildJoint clears the child's parent
    // pointer.
    if (child->m_parentJoint && child->m_parentJoint != this)
        child->m_parentJoint->removeChildJoint(child);
    child->m_parentJoint = this;
    // Only the added joint gets the character here; joints already below it keep the one they
    // have.
    child->m_character = m_character;
    // A shared name is only reported on the console; the joint is still added.
    for (RelationshipData* existing : m_childJoints) {
        if (existing->getName() == child->getName())
            printConsoleLine("Relationship " + getName() + " already has child named " + child->getName());
    }
    // Adding the same joint again does not list it twice.
    if (std::find(m_childJoints.begin(), m_childJoints.end(), child) == m_childJoints.end())
        m_childJoints.push_back(child);
    addChild(child, false);
    // Runs last because it hangs the child's frames under m_parentJoint, which must already be
    // this joint.
    child->buildInitialFrameNode();
}

// A joint without a parent gets no frame node here; attachUnder can still place its frames under
// some other node.
void RelationshipData::buildInitialFrameNode()
{
    if (m_parentJoint)
        attachUnder(*m_parentJoint);
}

// Derives each frame's name from the joint's name plus a suffix, so it has to run again whenever
// the joint is renamed or given new frames. Frames that do not exist are passed over.
void RelationshipData::nameFramesAfterJoint()
{
    if (m_primaryFrame)
        m_primaryFrame->setName(getName() + kPrimaryFrameSuffix);
    if (m_secondaryFrame)
        m_secondaryFrame->setName(getName() + kSecondaryFrameSuffix);
    if (m_driveFrame)
        m_driveFrame->setName(getDriveFrameName());
    if (m_initialFrameNode)
        m_initialFrameNode->setName(getName() + TransformRefNode::kInitialSuffix);
}

std::string RelationshipData::getDriveFrameName()
{
    return getName() + kDriveFrameSuffix;
}

void RelationshipData::setName(const std::string& name)
{
    TransformNode::setName(name);
    nameFramesAfterJoint();
}

// Builds the chain from the given node to the initial frame node to the primary frame. Without a
// primary frame there is nothing to hang, and the call does nothing.
void RelationshipData::attachUnder(ObjectNode& node)
{
    if (!m_primaryFrame)
        return;
    // The node is given the addresses of this joint's local transform and reference frame, so it
    // must not outlive the joint. Each call replaces the node made by an earlier one.
    m_initialFrameNode = std::make_unique<TransformRefNode>(&getLocalTMRef(), &getRefFrame());
    m_initialFrameNode->setName(getName() + TransformRefNode::kInitialSuffix);
    m_initialFrameNode->addChild(m_primaryFrame.get(), false);
    node.addChild(m_initialFrameNode.get(), false);
}

void RelationshipData::removeChildJoint(StoredJoint* stored)
{
    auto* child = dynamic_cast<RelationshipData*>(stored);
    // A failed cast leaves child null, which is not in the list, so the return below also covers
    // joints of another class.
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

// Lists descendants before their parents and leaves out this joint. If this joint has child B and
// B has child C, the result is C, B.
void RelationshipData::collectSubtree(std::vector<RelationshipData*>& joints)
{
    for (RelationshipData* child : m_childJoints) {
        child->collectSubtree(joints);
        joints.push_back(child);
    }
}

void RelationshipData::collectSubtree(std::vector<StoredJoint*>& joints)
{
    for (RelationshipData* child : m_childJoints) {
        child->collectSubtree(joints);
        joints.push_back(child);
    }
}

// Lists parents before their descendants, again without this joint. For child B with child C the
// result is B, C.
void RelationshipData::collectSubtreePreOrder(std::vector<RelationshipData*>& joints)
{
    for (RelationshipData* child : m_childJoints) {
        joints.push_back(child);
        child->collectSubtreePreOrder(joints);
    }
}

// Makes the joint named by the element's tag and loads it. The result is linked to its parent but
// not yet in the parent's child list, so the caller has to finish the attachment with
// addChildJoint.
std::unique_ptr<RelationshipData> RelationshipData::createChildFromElement(Element& element, CharacterData* character,
                                                                           RelationshipData* parentJoint)
{
    // The magnet kind writes the tag "MagnetJoint" but is known to the
    // factory as "MagnetJointData"; without this a saved magnet could not
    // be read back.
    static const std::string kMagnetTag = "MagnetJoint";
    static const std::string kMagnetKey = "MagnetJointData";
    const std::string& key = element.getName() == kMagnetTag ? kMagnetKey : element.getName();
    std::unique_ptr<RelationshipData> joint = ClassFactory<RelationshipData>::getInstance().create(key, nullptr, true);
    // Character and parent are set before the load because the load depends on them: child joints
    // are made only within a character, and an unnamed first body is taken from the parent.
    joint->m_character = character;
    joint->m_parentJoint = parentJoint;
    // The parent's visibility is the starting value, and an "isRendered" attribute in the element
    // overrides it. writeIsRenderedRule leaves the attribute out on the strength of this.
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

std::unique_ptr<StoredJoint> RelationshipData::createChildFromElement(Element& element)
{
    return createChildFromElement(element, m_character, this);
}

// The empty map leaves the body names unchanged.
StoredJoint* RelationshipData::copySubtreeInto(CharacterData& target, StoredJoint* targetParent)
{
    return copySubtreeInto(target, targetParent, BodyNameMap());
}

// Clones this joint and everything below it into the target character, renaming bodies through the
// map. A name without an entry is kept. With "arm" mapped to "arm2", a joint from "torso" to "arm"
// is copied as one from "torso" to "arm2".
StoredJoint* RelationshipData::copySubtreeInto(CharacterData& target, StoredJoint* targetParent,
                                               const BodyNameMap& bodyNames)
{
    auto mapped = [&bodyNames](const std::string& name) {
        auto found = bodyNames.find(name);
        return found == bodyNames.end() ? name : found->second;
    };
    const std::string bodyName0 = mapped(m_metaBodyName0);
    const std::string bodyName1 = mapped(m_metaBodyName1);
    std::unique_ptr<ObjectNode> cloned = clone();
    auto* copy = dynamic_cast<RelationshipData*>(cloned.get());
    if (!copy)
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<RelationshipData>());
    // The lookups are made for their effect on failure, as their results are not used. At this
    // point the clone is still held locally and the target has not received it, so an exception
    // here leaves no half-added joint.
    for (const std::string* name : {&bodyName0, &bodyName1}) {
        if (!name->empty() && !isWorldName(*name))
            target.getMetaBody(*name);
    }
    copy->m_metaBodyName0 = bodyName0;
    copy->m_metaBodyName1 = bodyName1;
    // copy points to the object that cloned owned, so ownership is released here and handed to the
    // target in the next step. From then on copy is only a plain pointer.
    cloned.release();
    target.addRelationship(std::unique_ptr<StoredJoint>(copy));
    if (targetParent)
        targetParent->addChildJoint(copy);
    // Waits until the character and the parent are known, since both decide which bodies the names
    // refer to.
    copy->resolveMetaBodies();
    // The new copy is the parent for the next level, so the cloned branch keeps its shape. The
    // same map is used all the way down.
    for (RelationshipData* child : m_childJoints)
        child->copySubtreeInto(target, copy, bodyNames);
    return copy;
}

// --- Body names --------------------------------------------------------------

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

// Compares node pointers and not names, so a different body that happens to share the old name
// does not change this joint. The IK root is held by name only, so there the renamed node must be
// a joint of the same character.
void RelationshipData::followRename(const NodeRename& rename)
{
    ObjectNode& node = rename.getNode();
    if (&node == m_metaBody0)
        rename.followPlain(m_metaBodyName0);
    if (&node == m_metaBody1)
        rename.followPlain(m_metaBodyName1);
    if (node.isRelationship() && rename.getCharacter() == m_character)
        rename.followPlain(m_jointIKRootName);
}

// Fills in missing names, then looks the bodies up. An empty first name becomes the parent joint's
// second body, or the world without a parent; an empty second name becomes the world. The world is
// represented by a null body pointer.
void RelationshipData::resolveMetaBodies()
{
    if (m_metaBodyName0.empty())
        m_metaBodyName0 = m_parentJoint ? m_parentJoint->m_metaBodyName1 : std::string(kWorldName);
    if (m_metaBodyName1.empty())
        m_metaBodyName1 = kWorldName;
    // Body parts live in a character; a joint outside one keeps its names.
    if (!m_character)
        return;
    m_metaBody0 = nullptr;
    if (!isWorldName(m_metaBodyName0)) {
        // The joint's own character is searched first, then the environment character. If neither
        // has the body, the pointer stays null but the name is kept.
        m_metaBody0 = m_character->findMetaBody(m_metaBodyName0);
        if (!m_metaBody0) {
            WorldAccessor* world = WorldAccessor::getInstance();
            CharacterData* environment = world ? world->getEnvironmentCharacter() : nullptr;
            m_metaBody0 = environment ? environment->findMetaBody(m_metaBodyName0) : nullptr;
        }
    }
    // Unlike the first body, the second is looked up only in the joint's own character, and the
    // lookup returns a reference, so there is no null result to handle.
    m_metaBody1 = isWorldName(m_metaBodyName1) ? nullptr : &m_character->getMetaBody(m_metaBodyName1);
    adoptChildBody();
}

// Makes the second body a node child of this joint. Tree link and owner link are changed together,
// so that the body has one owning joint and the destructor can tell whether it is still this one.
void RelationshipData::adoptChildBody()
{
    if (!m_metaBody1)
        return;
    // The former owner must let go of the body before it is added here, or its node tree would
    // still list it.
    if (StoredJoint* former = m_metaBody1->getOwnerJoint(); former && former != this)
        former->removeChild(m_metaBody1);
    addChild(m_metaBody1, false);
    m_metaBody1->setOwnerJoint(this);
}

// Sets the pointer and the name only. The first body belongs to another part of the tree, so it is
// not adopted. A null body leaves the name empty, which resolveMetaBodies later fills in.
void RelationshipData::setMetaBody0(MetaBodyData* body)
{
    m_metaBody0 = body;
    m_metaBodyName0 = body ? body->getName() : std::string();
}

// Gives the joint its second body and takes that body into the node tree. Use setDetachedMetaBody1
// when the tree must stay as it is.
void RelationshipData::setMetaBody1(MetaBodyData* body)
{
    setDetachedMetaBody1(body);
    // A joint made in code names its first body as a read joint would, so
    // that it is saved as it will be read back.
    if (m_metaBodyName0.empty())
        m_metaBodyName0 = m_parentJoint ? m_parentJoint->m_metaBodyName1 : std::string(kWorldName);
    adoptChildBody();
}

// Changes pointer and name without moving the body in the node tree or changing its owner link.
void RelationshipData::setDetachedMetaBody1(MetaBodyData* body)
{
    m_metaBody1 = body;
    m_metaBodyName1 = body ? body->getName() : std::string();
}

// --- Character file ----------------------------------------------------------

Element& RelationshipData::saveToXMLElement(Element& element)
{
    TransformNode::saveToXMLElement(element);
    AdvXMLParser::writeIntAttributeIfNonZero(element, "stackIndex", m_stackIndex);
    // Writes one digit per degree with no separator, in list order: records 2, 0, 1 become "201".
    // The load reads single digits, so a degree above 9 could not be told apart.
    if (!m_dofRecords.empty()) {
        std::string order;
        for (const DofRecord& record : m_dofRecords)
            order += std::to_string(record.degree);
        element.addAttribute("dofOrder").setValue(order);
    }
    // Type 0 is the default and is not written. The root name goes out only with types 2 and 3,
    // which is why the load checks for each attribute separately.
    if (m_jointIKType >= 1 && m_jointIKType <= 3)
        element.addAttribute("jointIKType").setIntValue(m_jointIKType);
    if (m_jointIKType == 2 || m_jointIKType == 3)
        element.addAttribute("jointIKRootName").setValue(m_jointIKRootName);
    writeVectorElement(element, "preRotation", m_preRotation);
    writeVectorElement(element, "postRotation", m_postRotation);
    // A joint with a parent needs only its second body, since a load takes the first from the
    // parent joint. Without a parent, and when it is not the character's root, nothing implies the
    // first body, so both are written.
    if (m_parentJoint || isCharacterRoot()) {
        element.addAttribute("metaBody").setValue(m_metaBodyName1);
    } else {
        element.addAttribute("metaBody0").setValue(m_metaBodyName0);
        element.addAttribute("metaBody1").setValue(m_metaBodyName1);
    }
    if (!m_childJoints.empty()) {
        Element& childJoints = element.addElement("ChildJoints");
        // Each child adds its own element under "ChildJoints" and writes its children in turn, so
        // the nesting of the file mirrors the joint tree.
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
    // The old list is dropped first because addDofRecord appends. The text "201" gives the records
    // 2, 0, 1, each with value 0.
    m_dofRecords.clear();
    for (char c : order)
        addDofRecord(c - '0');
    // An element without an order gets the natural order of its kind.
    if (order.empty())
        rebuildDofList();
    // Must run before the child joints are made: a child that names no first body copies this
    // joint's second body name while it is loading. "metaBody" and "metaBody1" set the same field,
    // so the last one met wins.
    for (const auto& attribute : element.getAttributes()) {
        const std::string& name = attribute->getName();
        if (name == "metaBody0")
            m_metaBodyName0 = attribute->getValue();
        else if (name == "metaBody" || name == "metaBody1")
            m_metaBodyName1 = attribute->getValue();
    }
    // The character owns every joint, so a joint without one (a node child
    // of a scene node) makes no child joints.
    if (m_character) {
        // Takes in every "ChildJoints" element, not just the first, and skips text and other nodes
        // that are not elements.
        for (int i = 0; !XMLNode::isNull(element.getElement("ChildJoints", i)); ++i) {
            for (const auto& node : element.getElement("ChildJoints", i).getChildren()) {
                if (!node->isKindOf(XMLNode::ELEMENT_NODE))
                    continue;
                // The call loads the child's whole branch before returning, so its own children
                // are already attached when it is added here.
                std::unique_ptr<RelationshipData> child =
                    createChildFromElement(static_cast<Element&>(*node), m_character, this);
                RelationshipData* added = child.get();
                // Not listed by this joint yet; the character takes it first.
                added->m_parentJoint = nullptr;
                // Ownership moves to the character, so the raw pointer taken above is what the
                // next step uses.
                m_character->addRelationship(std::move(child));
                addChildJoint(added);
            }
        }
    }
    resolveMetaBodies();
}

// Writes visibility only where a load could not infer it. A loaded child starts with its parent's
// value, so an equal value is left out, except directly below the root joint, where it is written
// regardless.
void RelationshipData::writeIsRenderedRule(Element& element)
{
    if (!m_parentJoint)
        return;
    if (m_parentJoint->isRootJoint() || m_parentJoint->m_isRendered != m_isRendered)
        element.addAttribute("isRendered").setBoolValue(m_isRendered);
}

// Carries over the name, visibility, reference frame and current pose. Bodies, degree records and
// tree links are left for the caller or the new joint's own constructor.
void RelationshipData::copyCloneStateInto(RelationshipData& target)
{
    target.setName(getName());
    target.m_isRendered = m_isRendered;
    target.setVisibility(getVisibility());
    target.setRefFrameValue(getRefFrame());
    // A copy of a joint whose motion is recorded per frame records it too:
    // a character built from a branch of an imported skeleton plays and
    // keeps the file's motion only through these joints.
    target.setAddToFrameBuffer(getAddToFrameBuffer());
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    // Copies the transform at the current buffer position only, after recording was set on the
    // target, as that setting concerns where the transform is kept. Everything below the target is
    // then marked dirty so that it is worked out again.
    target.getTMForBufferRef(current) = getTMForBuffer(current);
    target.setDirtyRecursive();
}

// --- Names -------------------------------------------------------------------

ExprParser::ValuePtr RelationshipData::getOwnSymbol(const std::string& name)
{
    // The skeletal and magnet kinds show scripts their runtime kind's word,
    // whose table belongs to the runtime joint; their own names are filed
    // under their type.
    const std::string ownType = getTypeName(typeid(*this));
    if (getClassName() == ownType)
        return StoredJoint::getSymbol(name);
    // Channels come before registered names, so a channel hides a binding of the same name. The
    // proxy refers to the channel's value instead of making a separate one.
    if (ExprParser::ValuePtr* channel = getChannelValuePtr(name))
        return ExprParser::ValuePtr::proxy(*channel);
    // Stays a null value when the type has no binding of that name, which lets getSymbol go on to
    // the runtime joint.
    ExprParser::ValuePtr handle;
    if (ExprParser::ValuePtrType* binding = ReflectionRegistry::getInstance().findBindingFromClass(ownType, name))
        binding->bind(handle, this);
    return handle;
}

// The stored joint's names win over those of the runtime joint, which is asked only for names not
// found here and only while it exists.
ExprParser::ValuePtr RelationshipData::getSymbol(const std::string& name)
{
    ExprParser::ValuePtr found = getOwnSymbol(name);
    if (!ExprParser::isNullValue(found) || !m_runtimeJoint)
        return found;
    return m_runtimeJoint->getSymbol(name);
}

// The two body names are answered directly through their bindings, so a property edit goes through
// the setters and resolves the bodies again. Other tokens go to the base class first.
ExprParser::ValuePtr RelationshipData::getPropertyValue(int token)
{
    static const int kMetaBody0Token = XMLNames::getToken("metaBody0");
    static const int kMetaBody1Token = XMLNames::getToken("metaBody1");
    ExprParser::ValuePtr handle;
    if (token == kMetaBody0Token)
        return MetaBody0Binding::instance()->bind(handle, this);
    if (token == kMetaBody1Token)
        return MetaBody1Binding::instance()->bind(handle, this);
    handle = StoredJoint::getPropertyValue(token);
    // The grid's fallback looks names up under the class word, which for
    // the skeletal and magnet kinds is not where their node names are.
    if (ExprParser::isBareNullValue(handle) && token != XMLNames::kUndefinedToken &&
        getClassName() != getTypeName(typeid(*this)))
        return getOwnSymbol(std::string(XMLNames::getName(token)));
    return handle;
}

// "Constraint" and "PrimaryConstraint" give the primary frame, or the secondary one when there is
// no primary. "SecondaryConstraint" looks at the secondary frame only. When no frame fits, the
// base class answers.
PropertyIterator RelationshipData::getChildIterator(int token)
{
    static const int kConstraintToken = XMLNames::getToken("Constraint");
    static const int kPrimaryToken = XMLNames::getToken("PrimaryConstraint");
    static const int kSecondaryToken = XMLNames::getToken("SecondaryConstraint");
    const bool askedPrimary = token == kConstraintToken || token == kPrimaryToken;
    if (askedPrimary && m_primaryFrame)
        return PropertyIterator(static_cast<PropertySource*>(m_primaryFrame.get()));
    if ((askedPrimary || token == kSecondaryToken) && m_secondaryFrame)
        return PropertyIterator(static_cast<PropertySource*>(m_secondaryFrame.get()));
    return StoredJoint::getChildIterator(token);
}

// For a character "Hero", the root joint "hips" becomes "Hero.hips" and another joint "knee"
// becomes "Hero.Joints.knee". Parent joints do not appear in the path.
std::string RelationshipData::getFullName()
{
    if (!m_character)
        return StoredJoint::getFullName();
    if (isRootJoint())
        return m_character->getFullName() + "." + getName();
    return m_character->getFullName() + ".Joints." + getName();
}

// The answer is the same for each degree: it depends only on whether the joint is buffered.
bool RelationshipData::isDofFree(int)
{
    return isBuffered();
}

// --- Frames ------------------------------------------------------------------

void RelationshipData::setPrimaryFrame(std::unique_ptr<Constraint> frame)
{
    // Takes ownership and destroys the frame held before. The new frame is neither named nor
    // placed in the node tree here; nameFramesAfterJoint and attachUnder do that.
    m_primaryFrame = std::move(frame);
}

void RelationshipData::setSecondaryFrame(std::unique_ptr<Constraint> frame)
{
    m_secondaryFrame = std::move(frame);
}

void RelationshipData::setDriveFrame(std::unique_ptr<Constraint> frame)
{
    m_driveFrame = std::move(frame);
}

// The primary frame follows the joint into the buffer, and leaveBufferedTransform takes both out
// again. The two methods must cover the same frames.
void RelationshipData::bindToFrameBuffer(FrameBufferIterator* position)
{
    StoredJoint::bindToFrameBuffer(position);
    if (m_primaryFrame)
        m_primaryFrame->bindToFrameBuffer(position);
}

void RelationshipData::leaveBufferedTransform()
{
    StoredJoint::leaveBufferedTransform();
    if (m_primaryFrame)
        m_primaryFrame->leaveBufferedTransform();
}

// --- Physics levels ----------------------------------------------------------

void RelationshipData::setPhysicsLevel(int level, FrameBufferIterator* position)
{
    // An unchanged level ends the call before the body and the children are visited, so they are
    // not brought into line with this joint.
    if (level == m_physicsLevel)
        return;
    // The child body part goes first: its runtime body is on (or still on)
    // when the joint switches its runtime joint.
    if (m_metaBody1)
        m_metaBody1->setPhysicsLevel(level, position);
    if (m_physicsLevel < level)
        raisePhysicsLevel(level, position);
    else
        lowerPhysicsLevel(level, position);
    // Children change last, so a child that joins the ticks sees this joint's runtime state
    // already settled when it picks its reference frame.
    for (RelationshipData* child : m_childJoints)
        child->setPhysicsLevel(level, position);
}

// Climbs one level at a time, so the runtime joint is switched on exactly at the step into the
// runtime level. With that level at 5, going from 3 to 5 sets 4, enables the joint, joins the
// ticks and then sets 5.
void RelationshipData::raisePhysicsLevel(int level, FrameBufferIterator* position)
{
    while (m_physicsLevel < level) {
        if (m_physicsLevel + 1 == kRuntimeLevel) {
            enableRuntime();
            joinTicks(position);
        }
        setLevel(m_physicsLevel + 1);
    }
}

// Chooses what the runtime joint's motion is measured against, then registers for ticks. The
// choice is an enabled runtime parent, else the stored parent, else the character for a joint
// without a parent.
void RelationshipData::joinTicks(FrameBufferIterator* position)
{
    if (isBuffered() && m_runtimeJoint) {
        if (m_parentJoint) {
            Relationship* parentRuntime = m_parentJoint->m_runtimeJoint.get();
            // Below a parent that has no runtime joint the joint keeps no
            // reference frame and stays out of the ticks.
            if (!parentRuntime) {
                m_runtimeJoint->setReferenceFrame(nullptr);
                return;
            }
            m_runtimeJoint->setReferenceFrame(parentRuntime->isEnabled() ? static_cast<HasBufferedTM*>(parentRuntime)
                                                                         : m_parentJoint);
        } else if (m_character) {
            m_runtimeJoint->setReferenceFrame(m_character);
        }
    }
    if (position)
        position->addTickListener(this);
}

// Mirrors raisePhysicsLevel: the runtime joint is disabled and the tick listener removed on the
// step out of the runtime level, before the level number drops. Without a position there is no
// listener to remove.
void RelationshipData::lowerPhysicsLevel(int level, FrameBufferIterator* position)
{
    while (m_physicsLevel > level) {
        if (m_physicsLevel == kRuntimeLevel) {
            disableRuntime();
            if (position)
                position->removeTickListener(this);
        }
        setLevel(m_physicsLevel - 1);
    }
}

// --- Runtime joint -----------------------------------------------------------

std::unique_ptr<Relationship> RelationshipData::createRuntimeRelationship(RelationshipData& storedJoint)
{
    std::unique_ptr<Relationship> runtime =
        ClassFactory<Relationship>::getInstance().create(storedJoint.getRuntimeKindName(), nullptr, true);
    runtime->setStoredJoint(&storedJoint);
    return runtime;
}

// Builds runtime joints for this joint and then for its branch. It does not switch them on: that
// happens when setPhysicsLevel reaches the runtime level.
void RelationshipData::incarnate(Character* runtimeCharacter, FrameBufferIterator* position)
{
    m_runtimeJoint = createRuntimeRelationship(*this);
    m_runtimeJoint->createConstraint(this, position);
    if (runtimeCharacter)
        m_runtimeJoint->bindToCharacter(getName(), runtimeCharacter);
    for (RelationshipData* child : m_childJoints)
        child->incarnate(runtimeCharacter, position);
    m_severed = false;
}

// Takes down the runtime joints of the branch. A joint that has none ends the call at once, and
// its children are not visited from here.
void RelationshipData::disincarnate(FrameBufferIterator* position)
{
    if (!m_runtimeJoint)
        return;
    // Must come first, while the runtime joint still exists, so that it is disabled and the tick
    // listener is removed before the constraint is destroyed.
    setPhysicsLevel(0, position);
    m_runtimeJoint->destroyConstraint();
    m_runtimeJoint.reset();
    setLevel(0);
    for (RelationshipData* child : m_childJoints)
        child->disincarnate(position);
}

// Puts the branch back to level 0 while keeping its runtime joints. Each is disabled before it is
// set again from the stored data.
void RelationshipData::resetSubtree()
{
    if (m_runtimeJoint) {
        m_runtimeJoint->disable();
        m_runtimeJoint->resetFromStored(this, FrameBufferPositions::getCurrent());
    }
    setLevel(0);
    for (RelationshipData* child : m_childJoints)
        child->resetSubtree();
}

void RelationshipData::enableRuntime()
{
    if (m_runtimeJoint)
        m_runtimeJoint->enable();
}

void RelationshipData::disableRuntime()
{
    if (m_runtimeJoint)
        m_runtimeJoint->disable();
}

bool RelationshipData::isRuntimeEnabled()
{
    return m_runtimeJoint && m_runtimeJoint->isEnabled();
}

void RelationshipData::applyRuntimeLimits()
{
    if (m_runtimeJoint)
        m_runtimeJoint->applyLimits(this);
}

// A joint without a runtime joint has nothing to exceed, so it counts as within limits.
bool RelationshipData::isWithinRuntimeLimits()
{
    return !m_runtimeJoint || m_runtimeJoint->checkLimits();
}

void RelationshipData::holdRuntimePose()
{
    if (m_runtimeJoint)
        m_runtimeJoint->holdPose();
}

void RelationshipData::releaseRuntimeDrive()
{
    if (m_runtimeJoint)
        m_runtimeJoint->releaseDrive();
}

// Reaches the direct children only and leaves this joint out, unlike releaseSubtree, which starts
// with this joint and goes all the way down.
void RelationshipData::holdChildren()
{
    for (RelationshipData* child : m_childJoints)
        child->holdRuntimePose();
}

void RelationshipData::releaseSubtree()
{
    releaseRuntimeDrive();
    for (RelationshipData* child : m_childJoints)
        child->releaseSubtree();
}

// --- Frame buffer ------------------------------------------------------------

void RelationshipData::setTransitionSource(float* source)
{
    m_transitionSource = source;
    // The root's unwrapped blend is given this state, so what an earlier transition left there
    // must not reach a new one.
    m_transitionState = TransitionState();
}

// While no transition is set, the runtime joint is given the stored world transform on each tick.
// During a transition this stops, and fillTM does the mixing instead.
void RelationshipData::onFrameBufferTick(FrameBufferIterator* position)
{
    if (!m_transitionSource && m_runtimeJoint)
        m_runtimeJoint->setTransform(getWorldTM(position));
}

// Composes the pose from the channels and multiplies in the animation rotation if there is one.
// The order of the factors matters, since matrix products do not commute.
void RelationshipData::fillStoredTM(QX::Matrix4& matrix)
{
    composeChannelTransform(matrix);
    if (m_animationRotation)
        matrix = matrix * *m_animationRotation;
}

// Decides where the pose comes from. Below the runtime level it is the stored channels or the
// matrix as it stands; at that level the transition factor picks stored, runtime or a blend.
void RelationshipData::fillTM(QX::Matrix4& matrix)
{
    if (m_physicsLevel < kRuntimeLevel) {
        // The odd levels leave what the buffer holds.
        if (m_physicsLevel % 2 == 0)
            fillStoredTM(matrix);
        return;
    }
    if (!m_runtimeJoint)
        return;
    // No source counts as factor 0, the runtime end of the blend.
    const float factor = m_transitionSource ? *m_transitionSource : 0.0f;
    if (factor > kBlendStoredOnly) {
        fillStoredTM(matrix);
        return;
    }
    // The runtime pose goes into the matrix first because blendTowardStored reads it from there as
    // its starting point.
    m_runtimeJoint->fillTM(matrix);
    if (factor >= kBlendRuntimeOnly)
        blendTowardStored(matrix, factor);
}

// Prefers the live transform that the buffer has kept for this joint, and falls back to the local
// transform without a buffer or a kept one.
const QX::Matrix4& RelationshipData::getScenePoseTM()
{
    FrameBuffer* buffer = getFrameBuffer();
    const QX::Matrix4* kept = buffer ? buffer->getKeptLiveTM(getBufferIndex()) : nullptr;
    return kept ? *kept : getLocalTM();
}

// Mixes the runtime pose already in the matrix with the stored one, in place. Factor 0 keeps the
// runtime pose and factor 1 gives the stored one.
void RelationshipData::blendTowardStored(QX::Matrix4& matrix, float factor)
{
    QX::Matrix4 stored;
    composeChannelTransform(stored);
    // Both rotations are read out before setRotationQuat overwrites the matrix.
    const QX::Vector4 fromRuntime = QX::Quat::fromMatrix4(matrix);
    const QX::Vector4 toStored = QX::Quat::fromMatrix4(stored);
    // The root turns freely, so its blend follows the unwrapped rotation;
    // the other joints take the shorter way.
    QX::Vector4 blended =
        isRootJoint() ? QX::Quat::interpolateUnwrapped(fromRuntime, toStored, factor, m_transitionState.runtime,
                                                       m_transitionState.stored)
                      : QX::Quat::slerp(fromRuntime, toStored, factor);
    // Interpolated quaternions can drift from unit length, and only a unit quaternion gives a pure
    // rotation.
    QX::Quat::normalize(blended);
    matrix.setRotationQuat(blended);
    // Row 3 holds the position, blended linearly per axis. With factor 0.25, a runtime value of 4
    // and a stored value of 8 give 0.75 * 4 + 0.25 * 8 = 5.
    for (int axis = 0; axis < 3; ++axis)
        matrix(3, axis) = (1.0f - factor) * matrix(3, axis) + factor * stored(3, axis);
}

// --- Script names ------------------------------------------------------------

void RelationshipData::registerBindings()
{
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<RelationshipData>(), getStaticTypeName<TransformNode>());
    addBinding(table, "metaBody0", MetaBody0Binding::instance());
    addBinding(table, "metaBody1", MetaBody1Binding::instance());
}

} // namespace QXData
