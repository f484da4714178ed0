#include "scene/nodes/tree/ObjectNode.h"

#include "base/core/containers/ClassFactory.h"
#include "base/core/containers/TypeName.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/Element.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/framebuffer/FrameBufferIteratorGuard.h"
#include "scene/nodes/tree/NodeRename.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/RestrictedType.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"
#include "scene/nodes/tree/StretchRecord.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <typeinfo>
#include <unordered_set>

// The transforms in each reference frame, and baking, are in
// ObjectNodeFrames.cpp; the operations that walk the subtree in
// ObjectNodeWalkers.cpp.

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;
using QX::Matrix4;

namespace {

using NameBinding = ExprParser::ReadWriteMethodType<ObjectNode, const std::string&, &ObjectNode::getName,
                                                    const std::string&, &ObjectNode::changeName>;
using VisibleBinding =
    ExprParser::ReadWriteMethodType<ObjectNode, bool, &ObjectNode::getVisibility, bool, &ObjectNode::setVisibility>;

} // namespace

// --- Construction and copying ------------------------------------------------

ObjectNode::ObjectNode() = default;

ObjectNode::ObjectNode(const ObjectNode& other)
    : PropertySource(other), TransformInterface(), AnimationInterface(), RenderObjectOwner(), m_name(other.m_name)
{
    cloneOwnedChildrenOf(other);
    setDirtyRecursive();
}

ObjectNode& ObjectNode::operator=(const ObjectNode& other)
{
    if (this == &other)
        return *this;
    // The node keeps its place in the tree: clearing only its own parent
    // link would leave the parent listing a node that no longer knows it.
    m_name = other.m_name;
    m_displayName = other.m_displayName;
    m_ioName = other.m_ioName;
    m_visible = other.m_visible;
    m_expanded = other.m_expanded;
    releaseChildren();
    cloneOwnedChildrenOf(other);
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 placement;
    const_cast<ObjectNode&>(other).getTM(placement, WorldFrame, current);
    setTM(WorldFrame, placement, current);
    setDirtyRecursive();
    return *this;
}

ObjectNode::~ObjectNode()
{
    releaseChildren();
    if (m_parent)
        m_parent->forgetChild(this);
}

void ObjectNode::releaseChildren()
{
    std::vector<ObjectNode*> children;
    children.swap(m_children);
    std::vector<std::unique_ptr<ObjectNode>> owned;
    owned.swap(m_ownedChildren);
    // One look-up per child, so a node of many children goes in linear time.
    std::unordered_set<const ObjectNode*> doomed;
    doomed.reserve(owned.size());
    for (const auto& entry : owned)
        doomed.insert(entry.get());
    for (ObjectNode* child : children)
        --child->m_listingCount;
    for (const auto& entry : owned)
        --entry->m_ownerCount;
    for (ObjectNode* child : children) {
        if (child->m_parent != this)
            continue;
        child->m_parent = nullptr;
        const bool survives = doomed.count(child) == 0;
        if (survives) {
            child->setDepthRecursive(0);
            child->m_index = 0;
            child->setDirtyRecursive();
        }
    }
    for (const auto& child : owned) {
        if (child->m_parent == this)
            child->m_parent = nullptr;
    }
    owned.clear(); // destroys the owned children in list order
}

void ObjectNode::unlistChild(ObjectNode* child)
{
    const auto kept = std::remove(m_children.begin(), m_children.end(), child);
    child->m_listingCount -= static_cast<int>(m_children.end() - kept);
    m_children.erase(kept, m_children.end());
}

void ObjectNode::forgetChild(ObjectNode* child)
{
    unlistChild(child);
    for (auto it = m_ownedChildren.begin(); it != m_ownedChildren.end(); ++it) {
        if (it->get() == child) {
            --child->m_ownerCount;
            it->release(); // it is being destroyed already
            m_ownedChildren.erase(it);
            break;
        }
    }
}

void ObjectNode::cloneOwnedChildrenOf(const ObjectNode& other)
{
    for (const auto& child : other.m_ownedChildren)
        addChild(child->clone());
}

// --- SymbolSource ------------------------------------------------------------

SymbolSource* ObjectNode::getChildSymbol(const std::string& name)
{
    return getChild(name);
}

SymbolSource* ObjectNode::getParent(bool)
{
    return m_parent;
}

const std::string& ObjectNode::getName()
{
    return m_name;
}

// --- Updateable and RenderObjectOwner ----------------------------------------

int ObjectNode::getCategory()
{
    return 0;
}

void ObjectNode::finishPlacementEdit(bool copyToLocal)
{
    setDirtyRecursive();
    if (copyToLocal && isBuffered())
        getLocalTMRef() = getTMForBuffer(FrameBufferPositions::getCurrent());
}

void ObjectNode::translate(const QX::Vector3& delta)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 world;
    getTM(world, WorldFrame, current);
    for (int c = 0; c < 3; ++c)
        world(3, c) += delta[c];
    world.orthonormalizeIfNeeded(1e-5f);
    setTM(WorldFrame, world, current);
    finishPlacementEdit(true);
}

void ObjectNode::rotateAbout(const QX::Vector3& axis, const QX::Vector3& centre, float angle)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 world;
    getTM(world, WorldFrame, current);
    world.rotateAbout(QX::Vector4(axis[0], axis[1], axis[2], 0.0f), QX::Vector4(centre[0], centre[1], centre[2], 1.0f),
                      angle);
    world.orthonormalizeIfNeeded(1e-5f);
    setTM(WorldFrame, world, current);
    finishPlacementEdit(true);
}

void ObjectNode::scaleRows(const QX::Vector3& scale)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 world;
    getTM(world, WorldFrame, current);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            world(r, c) *= scale[r];
    }
    setTM(WorldFrame, world, current);
    finishPlacementEdit(true);
}

void ObjectNode::setScaleRows(const QX::Vector3& scale)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 world;
    getTM(world, WorldFrame, current);
    world.normaliseRotation();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            world(r, c) *= scale[r];
    }
    setTM(WorldFrame, world, current);
    finishPlacementEdit(false);
}

void ObjectNode::rotateInPlace(const QX::Vector3& axis, float angle)
{
    Matrix4 world;
    getTM(world, WorldFrame, FrameBufferPositions::getCurrent());
    rotateAbout(axis, QX::Vector3(world(3, 0), world(3, 1), world(3, 2)), angle);
}

void ObjectNode::setDimensions(const QX::Vector4&) {}

void ObjectNode::getDimensions(QX::Vector4& out)
{
    out = QX::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
}

void ObjectNode::setVisibility(bool visible)
{
    m_visible = visible;
}

int ObjectNode::getRenderableType()
{
    return 14;
}

bool ObjectNode::removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references)
{
    std::replace(references.begin(), references.end(), this, static_cast<ObjectNode*>(nullptr));
    while (!m_children.empty()) {
        ObjectNode* first = m_children.front();
        first->removeFromScene(context, references);
        // A child that did not leave through its own parent link is taken
        // out here, so the walk always ends.
        if (!m_children.empty() && m_children.front() == first)
            removeChild(first);
    }
    if (m_parent)
        m_parent->removeChild(this); // may destroy this node
    return true;
}

bool ObjectNode::isShownFor(int, unsigned mask)
{
    return m_visible && (RenderGlobals::renderableTypeToBit(getRenderableType()) & mask) != 0;
}

std::unique_ptr<ObjectNode> ObjectNode::clone()
{
    return nullptr;
}

// --- Stored form -------------------------------------------------------------

void ObjectNode::loadFromXMLElement(Element& element)
{
    reset();
    m_name = element.getAttribute("name").getValue();
    const Element& source = element;
    auto has = [&source](const char* name) { return !XMLNode::isNull(source.getAttribute(name)); };
    if (has("displayName"))
        m_displayName = element.getAttribute("displayName").getValue();
    if (has("ioName"))
        m_ioName = element.getAttribute("ioName").getValue();
    if (has("visible"))
        m_visible = element.getAttribute("visible").getValue() == "true";
    Element& childNodes = element.getElement("ChildNodes");
    if (XMLNode::isNull(childNodes))
        return;
    const ClassFactory<ObjectNode>& factory = ClassFactory<ObjectNode>::getInstance();
    for (const auto& node : childNodes.getChildren()) {
        if (!node->isKindOf(XMLNode::ELEMENT_NODE))
            continue;
        Element& childElement = static_cast<Element&>(*node);
        std::unique_ptr<ObjectNode> child = factory.create(childElement.getName(), nullptr, true);
        child->loadFromXMLElement(childElement);
        addChild(std::move(child));
    }
}

Element& ObjectNode::saveToXMLElement(Element& element)
{
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "name", m_name);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "displayName", m_displayName);
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "ioName", m_ioName);
    element.addAttribute("visible").setBoolValue(m_visible);
    if (!m_ownedChildren.empty()) {
        Element& childNodes = element.addElement("ChildNodes");
        for (const auto& child : m_ownedChildren)
            child->saveToXMLElement(childNodes);
    }
    return element;
}

// --- Names and settings ------------------------------------------------------

void ObjectNode::setName(const std::string& name)
{
    m_name = name;
}

void ObjectNode::changeName(const std::string& name)
{
    if (name == m_name)
        return;
    refuseNameOfAnother(name);
    if (isNameTakenInFamily(name))
        throw DuplicateNameException(getTypeName(typeid(*this)), name);
    const std::string oldName = m_name;
    const std::string oldFullName = getFullName();
    // A bare name in the owner's scope may reach another node (a joint
    // before a body part of the same name): lists of names of any kind keep
    // such a name.
    ObjectNode* owner = findPartOwner();
    const bool plainNameReached = owner && owner->getChildSymbol(oldName) == static_cast<SymbolSource*>(this);
    setName(name);
    if (owner)
        owner->ownedPartRenamed(NodeRename(*this, owner, oldName, oldFullName, plainNameReached));
}

bool ObjectNode::isNameTakenInFamily(const std::string& name)
{
    ObjectNode* scope = findCharacterRoot();
    if (!scope)
        scope = topAncestor();
    // Joints of every kind share their character's joint list; any other
    // node is kept with the nodes of its own class.
    const bool joint = isRelationship();
    const auto sameFamily = [&](ObjectNode& node) {
        return joint ? node.isRelationship() : typeid(node) == typeid(*this);
    };
    const std::function<bool(ObjectNode&)> taken = [&](ObjectNode& node) {
        if (&node != this && node.m_name == name && sameFamily(node))
            return true;
        return std::any_of(node.m_children.begin(), node.m_children.end(),
                           [&](ObjectNode* child) { return child && taken(*child); });
    };
    return taken(*scope);
}

void ObjectNode::refuseNameOfAnother(const std::string& name) const
{
    if (name == m_name)
        return;
    if (const std::string follows = getNameFollows(); !follows.empty())
        throw QXException("'" + m_name + "' " + follows + ".");
}

void ObjectNode::setDisplayName(const std::string& name)
{
    m_displayName = name;
}

void ObjectNode::setUseParentScale(bool) {}

bool ObjectNode::usesParentScale()
{
    return false;
}

bool ObjectNode::isCharacterRoot()
{
    return false;
}

void ObjectNode::appendDisplayPath(std::string& text)
{
    if (m_parent) {
        m_parent->appendDisplayPath(text);
        text += ".";
    }
    text += m_displayName.empty() ? m_name : m_displayName;
}

float ObjectNode::getScale()
{
    return 1.0f;
}

void ObjectNode::reset()
{
    releaseChildren();
    // The node keeps its own place in the tree (parent, depth, index): a
    // parent link cleared here would leave the parent listing a node that
    // no longer knows it, and that list would dangle once the node goes.
    m_name.clear();
    m_displayName.clear();
    m_ioName.clear();
    setDirtyRecursive();
}

// --- Editing -----------------------------------------------------------------

Renderable* ObjectNode::createRenderObject(RendererHandle* handle)
{
    if (!handle || !handle->renderer)
        return nullptr;
    return handle->createRenderObject(&getGeometry(), &getTMForBuffer(FrameBufferPositions::getCurrent()), this,
                                      std::string());
}

void ObjectNode::refresh() {}

void ObjectNode::scaleDimensions(float) {}

void ObjectNode::scaleJoint(float) {}

void ObjectNode::scaleLength(float factor)
{
    scaleDimensions(factor);
}

void ObjectNode::moveBy(const QX::Vector3& delta)
{
    translate(delta);
}

void ObjectNode::stretch(const StretchRecord& record)
{
    scaleLength(record.factor);
}

void ObjectNode::resize(const QX::Vector4& record)
{
    scaleDimensions(record[0]);
}

void ObjectNode::mirrorOnce(ObjectNode* source, const QX::Vector4& plane)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 world = source->getWorldTM(current);
    world.reflect(plane);
    // Reflection turns the frame left-handed; flipping one axis turns it
    // back.
    const int row = getMirrorNegatedRow();
    for (int c = 0; c < 3; ++c)
        world(row, c) *= -1.0f;
    setTM(WorldFrame, world, current);
}

void ObjectNode::mirrorFrom(ObjectNode* source, const QX::Vector4& plane)
{
    if (!source)
        return;
    mirrorOnce(source, plane);
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    if (isBuffered() && current && !current->isOnLiveFrame()) {
        const FrameBufferIteratorGuard keep(*current);
        current->goToStart();
        mirrorOnce(source, plane);
    }
    setDirtyRecursive();
}

void ObjectNode::resolveLinks() {}

void ObjectNode::onWorldSetUp() {}

void ObjectNode::copyLocalTranslationToCurrent() {}

// --- Node kinds --------------------------------------------------------------

bool ObjectNode::isJoint()
{
    return false;
}

bool ObjectNode::isBodyElement()
{
    return false;
}

bool ObjectNode::isCamera()
{
    return false;
}

bool ObjectNode::isRelationship()
{
    return false;
}

bool ObjectNode::isBodyPart()
{
    return false;
}

bool ObjectNode::isCollisionModel()
{
    return false;
}

bool ObjectNode::isFluidObject()
{
    return false;
}

bool ObjectNode::isGraphic()
{
    return false;
}

const Geometry& ObjectNode::getGeometry()
{
    return Geometry::getNullGeometry();
}

// --- Tree --------------------------------------------------------------------

bool ObjectNode::ownsChild(const ObjectNode* child) const
{
    // Compares pointers only: callers may ask about a node already gone.
    return std::any_of(m_ownedChildren.begin(), m_ownedChildren.end(),
                       [child](const auto& entry) { return entry.get() == child; });
}

bool ObjectNode::isAncestorOf(const ObjectNode* node) const
{
    for (const ObjectNode* up = node; up; up = up->m_parent) {
        if (up == this)
            return true;
    }
    return false;
}

void ObjectNode::addChild(ObjectNode* child, bool takeOwnership)
{
    if (!child || child->isAncestorOf(this))
        return;
    std::unique_ptr<ObjectNode> carried;
    ObjectNode* former = child->m_parent;
    if (former && former != this) {
        former->unlistChild(child);
        for (auto it = former->m_ownedChildren.begin(); it != former->m_ownedChildren.end(); ++it) {
            if (it->get() == child) {
                carried = std::move(*it);
                former->m_ownedChildren.erase(it);
                break;
            }
        }
    }
    if (carried)
        m_ownedChildren.push_back(std::move(carried));
    else if (takeOwnership && (child->m_ownerCount == 0 || !ownsChild(child))) {
        m_ownedChildren.emplace_back(child);
        ++child->m_ownerCount;
    }
    child->setParent(this);
    if (child->m_listingCount == 0 || std::find(m_children.begin(), m_children.end(), child) == m_children.end()) {
        m_children.push_back(child);
        ++child->m_listingCount;
    }
    child->setDepthRecursive(m_depth + 1);
    child->m_index = static_cast<int>(m_children.size());
}

void ObjectNode::addChild(std::unique_ptr<ObjectNode> child)
{
    if (!child || child->isAncestorOf(this))
        return;
    addChild(child.release(), true);
}

void ObjectNode::removeChild(ObjectNode* child)
{
    if (!child)
        return;
    const bool listed = std::find(m_children.begin(), m_children.end(), child) != m_children.end();
    if (!listed && !ownsChild(child))
        return;
    unlistChild(child);
    child->setParent(nullptr);
    child->setDepthRecursive(0);
    child->m_index = 0;
    for (auto it = m_ownedChildren.begin(); it != m_ownedChildren.end(); ++it) {
        if (it->get() == child) {
            std::unique_ptr<ObjectNode> doomed = std::move(*it);
            m_ownedChildren.erase(it);
            break; // destroyed here
        }
    }
}

void ObjectNode::setParent(ObjectNode* parent)
{
    m_parent = parent;
    setDirtyRecursive();
}

ObjectNode* ObjectNode::getChild(const std::string& name) const
{
    for (ObjectNode* child : m_children) {
        if (child->getName() == name)
            return child;
    }
    return nullptr;
}

const std::string& ObjectNode::getDisplayName() const
{
    return m_displayName.empty() ? m_name : m_displayName;
}

const std::string& ObjectNode::getIONameOrName() const
{
    return m_ioName.empty() ? m_name : m_ioName;
}

void ObjectNode::collectNames(std::vector<std::string>& names) const
{
    names.push_back(m_name);
    for (const ObjectNode* child : m_children)
        child->collectNames(names);
}

void ObjectNode::setUniqueName(const std::string& name)
{
    WorldAccessor* accessor = WorldAccessor::getInstance();
    ObjectNode* world = accessor ? accessor->getWorldNode() : nullptr;
    if (!world || name == m_name) {
        setName(name);
        return;
    }
    std::vector<std::string> names;
    world->collectNames(names);
    std::string base = name;
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back())))
        base.pop_back();
    std::string candidate = name;
    for (int counter = 1; std::find(names.begin(), names.end(), candidate) != names.end(); ++counter) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02d", counter);
        candidate = base + digits;
    }
    setName(candidate);
}

ObjectNode* ObjectNode::findPartOwner()
{
    ObjectNode* owner = m_parent;
    while (owner && !owner->ownsNamedParts())
        owner = owner->m_parent;
    return owner;
}

ObjectNode* ObjectNode::findCharacterRoot()
{
    for (ObjectNode* node = this; node; node = node->m_parent) {
        if (node->isCharacterRoot())
            return node;
    }
    return nullptr;
}

int ObjectNode::countNodes() const
{
    int count = 1;
    for (const ObjectNode* child : m_children)
        count += child->countNodes();
    return count;
}

int ObjectNode::countRelationshipChildren() const
{
    // Joint kinds answer isRelationship; the joint data class itself lives
    // above this layer, so the kind query is the test here.
    return static_cast<int>(
        std::count_if(m_children.begin(), m_children.end(), [](ObjectNode* child) { return child->isRelationship(); }));
}

ObjectNode* ObjectNode::topAncestor()
{
    ObjectNode* node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

// --- Script names ------------------------------------------------------------

ExprParser::ValuePtr ObjectNode::getPropertyValue(int token)
{
    static const int kNameToken = XMLNames::getToken("name");
    static const int kVisibleToken = XMLNames::getToken("visible");
    if (token != kNameToken && token != kVisibleToken)
        return PropertySource::getPropertyValue(token);
    // What the class's own members answer comes first, as the grid would
    // find it after this.
    const std::string name(XMLNames::getName(token));
    ExprParser::ValuePtr found;
    ReflectionRegistry::getSecondaryInstance().getSymbol(found, this, name, nullptr);
    if (ExprParser::isBareNullValue(found))
        ReflectionRegistry::getInstance().getSymbol(found, this, name, nullptr);
    if (!ExprParser::isBareNullValue(found))
        return found;
    ExprParser::ValuePtr own;
    if (token == kNameToken)
        return NameBinding::instance()->bind(own, this);
    return VisibleBinding::instance()->bind(own, this);
}

void ObjectNode::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<ObjectNode>());
    addBinding(table, "name", NameBinding::instance());
    addBinding(table, "_propertySourceDescription", NameBinding::instance());
    addBinding(table, "visible", VisibleBinding::instance());
}
