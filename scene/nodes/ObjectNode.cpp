/*
 * Implements the base of the scene tree: links to owned and borrowed children, placement in
 * parent, character or world frame, XML loading and saving, baking, and walks over a subtree. An
 * edit usually reads the placement in world frame with getTM, changes it and stores it with setTM,
 * which converts it to the node's own reference frame and marks the subtree's cached world
 * matrices dirty; getWorldTM rebuilds them on demand. Edits work at the shared current position
 * from FrameBufferPositions. Parent links, child lists and ownership have to change together,
 * which is the work of addChild, removeChild and releaseChildren.
 */
#include "scene/nodes/ObjectNode.h"

#include "base/core/ClassFactory.h"
#include "base/core/xml/Element.h"
#include "base/core/FrameBufferIterator.h"
#include "base/core/FrameBufferIteratorGuard.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/values/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/nodes/FrameBufferPositions.h"
#include "scene/nodes/Geometry.h"
#include "scene/nodes/ProgressClient.h"
#include "scene/nodes/RenderGlobals.h"
#include "scene/nodes/Renderable.h"
#include "scene/nodes/RendererHandle.h"
#include "scene/nodes/RendererLock.h"
#include "scene/nodes/StretchRecord.h"
#include "scene/nodes/WorldAccessor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;
using QX::Matrix4;

namespace {

// The shared answers of nodes without a transform of their own. The
// writable one is made the identity again on every call, so a write through
// it never reaches another caller.
const Matrix4& sharedIdentity()
{
    return Matrix4::identity();
}

Matrix4& scratchIdentity()
{
    // There is one scratch matrix per thread, so threads don't overwrite each other's. The
    // reference is good only until the next call on the same thread, which resets it.
    static thread_local Matrix4 scratch;
    scratch = Matrix4();
    return scratch;
}

// Two values stand for the parent frame. changeRefFrame turns the alias into ParentFrame before
// storing it, so the tests of the node's own frame compare with ParentFrame alone.
bool isParentFrame(int frame)
{
    return frame == ObjectNode::ParentFrame || frame == ObjectNode::ParentFrameAlias;
}

// The parent's world transform (A) and the character's basis in world (B)
// that the frame conversions need.
struct Bases {
    Matrix4 parentWorld;
    Matrix4 character;

    const Matrix4& of(int frame) const
    {
        if (isParentFrame(frame))
            return parentWorld;
        if (frame == ObjectNode::CharacterFrame)
            return character;
        // Whatever is neither parent nor character frame counts as world, whose basis in world is
        // the identity.
        return Matrix4::identity();
    }
};

Bases basesOf(ObjectNode& parent, FrameBufferIterator* frameBuffer)
{
    Bases bases;
    parent.getTM(bases.parentWorld, ObjectNode::WorldFrame, frameBuffer);
    Matrix4 parentInCharacter;
    parent.getTM(parentInCharacter, ObjectNode::CharacterFrame, frameBuffer);
    bases.character = bases.parentWorld;
    bases.character.multiplyInverse(parentInCharacter);
    return bases;
}

using NameBinding = ExprParser::ReadWriteMethodType<ObjectNode, const std::string&, &ObjectNode::getName,
                                                    const std::string&, &ObjectNode::setName>;
using VisibleBinding =
    ExprParser::ReadWriteMethodType<ObjectNode, bool, &ObjectNode::getVisibility, bool, &ObjectNode::setVisibility>;

} // namespace

ObjectNode::ObjectNode() = default;

ObjectNode::ObjectNode(const ObjectNode& other)
    : PropertySource(other), TransformInterface(), AnimationInterface(), RenderObjectOwner(), m_name(other.m_name)
{
    // Only owned children are cloned. Borrowed ones belong to someone else, so a class that lists
    // its parts as borrowed children, as MetaBodyData does, has to copy them itself.
    cloneOwnedChildrenOf(other);
    setDirtyRecursive();
}

ObjectNode& ObjectNode::operator=(const ObjectNode& other)
{
    // Without this test a self-assignment would destroy the children in releaseChildren before
    // they could be cloned.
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
    // The placement travels as a world matrix because the two nodes may have different parents and
    // reference frames; copying the stored matrix would put this node somewhere else.
    const_cast<ObjectNode&>(other).getTM(placement, WorldFrame, current);
    setTM(WorldFrame, placement, current);
    setDirtyRecursive();
    return *this;
}

ObjectNode::~ObjectNode()
{
    releaseChildren();
    // The parent may still list or own this node when it is deleted directly; forgetChild drops
    // both entries without deleting it a second time.
    if (m_parent)
        m_parent->forgetChild(this);
}

// Empties both child lists: owned children are destroyed, borrowed ones live on as roots with no
// parent and depth 0. The lists are swapped into locals first, so this node already has no
// children while the destructors run.
void ObjectNode::releaseChildren()
{
    std::vector<ObjectNode*> children;
    children.swap(m_children);
    std::vector<std::unique_ptr<ObjectNode>> owned;
    owned.swap(m_ownedChildren);
    for (ObjectNode* child : children) {
        if (child->m_parent != this)
            continue;
        // With the link cleared, the child's destructor does not call back into forgetChild of
        // this node.
        child->m_parent = nullptr;
        const bool survives = std::none_of(owned.begin(), owned.end(),
                                           [child](const auto& entry) { return entry.get() == child; });
        if (survives) {
            child->setDepthRecursive(0);
            child->m_index = 0;
            child->setDirtyRecursive();
        }
    }
    // Catches owned children that were missing from the child list and so kept their parent link
    // through the first loop.
    for (const auto& child : owned) {
        if (child->m_parent == this)
            child->m_parent = nullptr;
    }
    owned.clear(); // destroys the owned children in list order
}

void ObjectNode::forgetChild(ObjectNode* child)
{
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    for (auto it = m_ownedChildren.begin(); it != m_ownedChildren.end(); ++it) {
        if (it->get() == child) {
            it->release(); // it is being destroyed already
            m_ownedChildren.erase(it);
            break;
        }
    }
}

void ObjectNode::cloneOwnedChildrenOf(const ObjectNode& other)
{
    // A kind that does not override clone returns null here, which addChild ignores, so such a
    // child is left out of the copy.
    for (const auto& child : other.m_ownedChildren)
        addChild(child->clone());
}

// --- SymbolSource ---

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

// --- Frames ---

void ObjectNode::setTM(int frame, const Matrix4& matrix, FrameBufferIterator* frameBuffer)
{
    // setTM takes a placement given in any frame and stores it in the node's own.
    const Matrix4 value = matrix; // the argument may be the stored matrix itself
    const int own = getRefFrame();
    // No conversion is needed when the frames agree, when there is no parent to convert through,
    // or when a character root is placed in its character's frame.
    const bool asGiven = frame == own || !m_parent || (frame == CharacterFrame && isCharacterRoot());
    Matrix4 result = value;
    if (!asGiven) {
        if (own == ParentFrame) {
            Matrix4 parentTM;
            m_parent->getTM(parentTM, frame, frameBuffer);
            // Takes the parent's part out of the placement. With pure translations, a parent at
            // world (10, 0, 0) and a child to be placed at world (12, 0, 0), the stored offset
            // becomes (2, 0, 0).
            result.multiplyInverse(parentTM);
        } else {
            const Bases bases = basesOf(*m_parent, frameBuffer);
            result.changeBasis(bases.of(frame), bases.of(own));
        }
    }
    getTMForBufferRef(frameBuffer) = result;
    setDirtyRecursive();
}

Matrix4& ObjectNode::getTM(Matrix4& out, int frame, FrameBufferIterator* frameBuffer)
{
    // getTM is the inverse of setTM. It works on copies and writes out last, so out may refer to
    // the stored matrix.
    const Matrix4 own_matrix = getTMForBuffer(frameBuffer);
    const int own = getRefFrame();
    if (frame == own || !m_parent || (frame == CharacterFrame && isCharacterRoot())) {
        out = own_matrix;
        return out;
    }
    Matrix4 result = own_matrix;
    if (own == ParentFrame) {
        Matrix4 parentTM;
        // The parent is asked in the same frame, so the call climbs the tree until it reaches a
        // node that can answer directly: one kept in that frame, one without a parent, or the
        // character root for the character frame. An offset of (2, 0, 0) below a parent at world
        // (10, 0, 0) gives (12, 0, 0).
        m_parent->getTM(parentTM, frame, frameBuffer);
        result.multiplyOrthonormal(parentTM);
    } else {
        const Bases bases = basesOf(*m_parent, frameBuffer);
        result.changeBasis(bases.of(own), bases.of(frame));
    }
    out = result;
    return out;
}

const Matrix4& ObjectNode::getWorldTM(FrameBufferIterator* frameBuffer)
{
    // The cache does not record which position it was computed for, so a changed position has to
    // reach it through the dirty flags. The whole tree is marked from the top, not just this node,
    // because the changed flag is cleared here and the other nodes would otherwise keep matrices
    // of the former position.
    if (frameBuffer && frameBuffer->isChanged()) {
        topAncestor()->setDirtyRecursive();
        frameBuffer->setChanged(false);
    }
    if (!m_worldTMDirty)
        return m_worldTMCache;
    Matrix4 world = getTMForBuffer(frameBuffer);
    // A node kept in the parent frame builds on its parent's cached matrix, so one call also
    // refreshes the dirty ancestors it depends on, and siblings asked later reuse them.
    if (m_parent && getRefFrame() == ParentFrame)
        world.multiplyOrthonormal(m_parent->getWorldTM(frameBuffer));
    m_worldTMCache = world;
    m_worldTMDirty = false;
    return m_worldTMCache;
}

bool ObjectNode::isBuffered()
{
    return false;
}

bool ObjectNode::keepsBufferedTM()
{
    return false;
}

const Matrix4& ObjectNode::getCurrentTM()
{
    return sharedIdentity();
}

Matrix4& ObjectNode::getCurrentTMRef()
{
    return scratchIdentity();
}

void ObjectNode::changeRefFrame(int frame)
{
    if (frame == ParentFrameAlias)
        frame = ParentFrame;
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 placement;
    // The placement has to be read in the new frame while the old one is still in force. It is
    // then written directly, because setTM would convert it back to the old frame.
    getTM(placement, frame, current);
    getTMForBufferRef(current) = placement;
    setRefFrameValue(frame);
}

void ObjectNode::bindToFrameBuffer(FrameBufferIterator*) {}

// --- Baking ---

void ObjectNode::bake(QXData::AnimationData* data, bool force, FrameBufferIterator* frameBuffer,
                      ProgressClient* progress)
{
    // Channels are made before anything is keyed. Without a frame buffer the bake ends there, with
    // channels but no new keys.
    createChannelsRecursive(data, force);
    if (!frameBuffer)
        return;
    const FrameBufferIterator saved(*frameBuffer);
    if (progress)
        progress->setText("Baking " + m_name);
    frameBuffer->goToStartAndStep();
    // The whole subtree is keyed at one position before the buffer moves on. The test comes after
    // the keying, so the starting position is keyed even if no step can follow. The caller's
    // position is put back at the end.
    do {
        keyAllChannelsRecursive(frameBuffer);
        if (progress)
            progress->step();
    } while (frameBuffer->goOneStepForwardUnbounded());
    *frameBuffer = saved;
}

void ObjectNode::bakeFrom(QXData::AnimationData* data, int startFrame, bool force, FrameBufferIterator* frameBuffer,
                          ProgressClient* progress)
{
    createChannelsRecursive(data, force);
    if (!frameBuffer)
        return;
    const FrameBufferIterator saved(*frameBuffer);
    if (progress)
        progress->setText("Baking " + m_name);
    // Differs from bake only in where it starts: positions before startFrame are not visited and
    // so get no keys from this pass.
    frameBuffer->goToFrame(startFrame);
    do {
        keyAllChannelsRecursive(frameBuffer);
        if (progress)
            progress->step();
    } while (frameBuffer->goOneStepForwardUnbounded());
    *frameBuffer = saved;
}

// --- Updateable and RenderObjectOwner ---

int ObjectNode::getCategory()
{
    return 0;
}

// Common end of the interactive edits. For a buffered node, copyToLocal also carries the edited
// matrix at the current position over to the local transform; setScaleRows passes false and leaves
// that one as it was.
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
    // Row 3 holds the translation, so a world position of (1, 2, 3) moved by (0, 5, 0) becomes (1,
    // 7, 3), whatever frame the node is stored in.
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
    // The axis gets w = 0 because it is a direction, and the centre w = 1 because it is a point.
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
    // Multiplies the three axis rows and leaves the position in row 3 alone. Repeated calls add
    // up: scaling by 2 twice gives 4. There is no orthonormalizing here, unlike in translate,
    // since it would take the scale out again.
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
    // Taking out the former scale first makes this a set rather than a multiply: calling it twice
    // with 2 leaves the scale at 2.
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
    // The node's own world position serves as the centre, so the rotation turns it without moving
    // it.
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
    // Callers may hold a list of nodes for later use; entries for this node become null before it
    // can be destroyed, and the recursion does the same for its descendants.
    std::replace(references.begin(), references.end(), this, static_cast<ObjectNode*>(nullptr));
    while (!m_children.empty()) {
        ObjectNode* first = m_children.front();
        first->removeFromScene(context, references);
        // A child that did not leave through its own parent link is taken
        // out here, so the walk always ends.
        if (!m_children.empty() && m_children.front() == first)
            removeChild(first);
    }
    // An owning parent deletes this node inside the call, so no member may be touched after it.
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

// --- Own operations ---

void ObjectNode::loadFromXMLElement(Element& element)
{
    // Loading replaces what was there: children and names are dropped first. reset leaves the
    // visibility alone, so an element without a visible attribute keeps the node's current
    // setting.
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
        // The child reads its whole subtree before it is linked; addChild then corrects the depths
        // below it in one walk.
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
        // Only owned children are written. Each gets ChildNodes as its parent element, to append
        // its own element to, as MetaBodyData's version does. Borrowed children are left for their
        // owner to save.
        for (const auto& child : m_ownedChildren)
            child->saveToXMLElement(childNodes);
    }
    return element;
}

void ObjectNode::setName(const std::string& name)
{
    m_name = name;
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

// Writes the path from the top down by letting the parent append first. A root named A with a
// child B whose display name is C gives A.C.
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
    // stretch comes through here and resize goes straight to scaleDimensions, so with these
    // defaults all three end in the same call.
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
    // Works on a copy of the source's world matrix, so the source is not changed and may be this
    // node itself.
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
    // A buffered node that is off the live frame is mirrored twice, at the current position and at
    // the start. The guard keeps the shared position for the length of the block, and the final
    // dirty mark drops world matrices cached while it stood at the start.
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

// --- Tree ---

bool ObjectNode::ownsChild(const ObjectNode* child) const
{
    return std::any_of(m_ownedChildren.begin(), m_ownedChildren.end(),
                       [child](const auto& entry) { return entry.get() == child; });
}

bool ObjectNode::isAncestorOf(const ObjectNode* node) const
{
    // The walk begins at the node itself, so a node counts as its own ancestor. addChild relies on
    // this to refuse adding a node to itself as well as to its descendants.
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
    // Ownership follows the child: if the former parent owned it, this node owns it now, even when
    // takeOwnership is false. The former lists are edited directly because removeChild would
    // destroy an owned child.
    std::unique_ptr<ObjectNode> carried;
    ObjectNode* former = child->m_parent;
    if (former && former != this) {
        former->m_children.erase(std::remove(former->m_children.begin(), former->m_children.end(), child),
                                 former->m_children.end());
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
    else if (takeOwnership && !ownsChild(child))
        m_ownedChildren.emplace_back(child);
    child->setParent(this);
    // Adding a child again keeps its place in the list instead of listing it twice.
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
        m_children.push_back(child);
    child->setDepthRecursive(m_depth + 1);
    child->m_index = static_cast<int>(m_children.size());
}

void ObjectNode::addChild(std::unique_ptr<ObjectNode> child)
{
    // The raw-pointer version returns early on the same condition. Testing it before release lets
    // the pointer delete a refused child, which would otherwise leak.
    if (!child || child->isAncestorOf(this))
        return;
    addChild(child.release(), true);
}

void ObjectNode::removeChild(ObjectNode* child)
{
    if (!child)
        return;
    // Null and nodes that are neither listed nor owned here are ignored. An owned child is
    // destroyed by the removal, so the caller's pointer is then dead; a borrowed one becomes a
    // root.
    const bool listed = std::find(m_children.begin(), m_children.end(), child) != m_children.end();
    if (!listed && !ownsChild(child))
        return;
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    // The link goes before the child is destroyed, so its destructor does not try to edit these
    // lists while the loop below is using them.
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
    // Sets just the link and the dirty marks; the parent's lists are the business of addChild and
    // removeChild.
    m_parent = parent;
    setDirtyRecursive();
}

ObjectNode* ObjectNode::getChild(const std::string& name) const
{
    // Looks at direct children only. If names repeat, the first in child order wins.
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
    // Keeping the current name skips the search, where the node would otherwise clash with itself.
    // Without a world there is nothing to compare with, and the name is taken as it is.
    if (!world || name == m_name) {
        setName(name);
        return;
    }
    std::vector<std::string> names;
    world->collectNames(names);
    std::string base = name;
    // Trailing digits are cut only from the base; the name as given is tried first. If Box7 is
    // taken, Box01 is tried next, then Box02, up to the first free one. From the hundredth try on,
    // the number simply grows to three digits.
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

// --- Walkers ---

void ObjectNode::setDirtyRecursive()
{
    m_worldTMDirty = true;
    // The walk does not stop at a node that is already dirty: a child not kept in the parent frame
    // can have a fresh cache below a dirty parent.
    for (ObjectNode* child : m_children)
        child->setDirtyRecursive();
}

void ObjectNode::setDepthRecursive(int depth)
{
    // Depths are stored, not computed from the parent links, so addChild and removeChild run this
    // over the moved subtree to keep each node one deeper than its parent.
    m_depth = depth;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->setDepthRecursive(depth + 1);
        m_children[i]->m_index = static_cast<int>(i);
    }
}

void ObjectNode::setRefFrameRecursive(int frame, const Matrix4& parentBasis, const Matrix4& characterBasis)
{
    convertRefFrame(frame, parentBasis, characterBasis);
    // Read after the node's own conversion and kept as a copy, so it stays fixed while the
    // children, for whom it is the parent basis, are converted in turn.
    const Matrix4 world = getWorldTM(FrameBufferPositions::getCurrent());
    for (ObjectNode* child : m_children)
        child->setRefFrameRecursive(frame, world, characterBasis);
}

void ObjectNode::setVisibilityRecursive(bool visible)
{
    setVisibility(visible);
    for (ObjectNode* child : m_children) {
        child->setDrawModeFlag(0x80000, visible);
        child->setDrawModeFlag(0x20000, visible);
        child->markRenderObjectDirty();
        child->setVisibilityRecursive(visible);
    }
}

void ObjectNode::setVisibilityOfKind(bool visible, int renderableType)
{
    if (getRenderableType() == renderableType)
        setVisibility(visible);
    // Visibility changes only on nodes of the given type, but the flag goes to the children
    // whatever their type. Type 12 selects 0x80000 and type 10 selects 0x20000; other types change
    // no flag. The node the walk starts at gets no flag.
    const unsigned flag = renderableType == 12 ? 0x80000u : renderableType == 10 ? 0x20000u : 0u;
    for (ObjectNode* child : m_children) {
        if (flag)
            child->setDrawModeFlag(flag, visible);
        child->markRenderObjectDirty();
        child->setVisibilityOfKind(visible, renderableType);
    }
}

void ObjectNode::setRenderFlagRecursive(unsigned mask, bool on)
{
    setDrawModeFlag(mask, on);
    for (ObjectNode* child : m_children)
        child->setRenderFlagRecursive(mask, on);
}

void ObjectNode::setRenderFlagsRecursive(unsigned mask, bool on, FrameBufferIterator* position)
{
    if (!position)
        return;
    setBufferedDrawModeFlag(mask, on, *position);
    for (ObjectNode* child : m_children)
        child->setRenderFlagsRecursive(mask, on, position);
}

void ObjectNode::setFadeColourRecursive(const QX::Color* colour, FadeSource* source)
{
    setFadeColour(colour, source);
    for (ObjectNode* child : m_children)
        child->setFadeColourRecursive(colour, source);
}

void ObjectNode::resolveLinksRecursive()
{
    resolveLinks();
    for (ObjectNode* child : m_children)
        child->resolveLinksRecursive();
}

void ObjectNode::onWorldSetUpRecursive()
{
    onWorldSetUp();
    for (ObjectNode* child : m_children)
        child->onWorldSetUpRecursive();
}

void ObjectNode::createChannelsRecursive(QXData::AnimationData* data, bool force)
{
    // A node that is not buffered gets no channels, but the walk still goes through it to its
    // children. The delete, key and reset walks below follow the same rule.
    if (isBuffered())
        createChannelsFor(data, force);
    for (ObjectNode* child : m_children)
        child->createChannelsRecursive(data, force);
}

void ObjectNode::deleteChannelsRecursive(QXData::AnimationData* data)
{
    if (isBuffered())
        deleteChannelsFor(data);
    for (ObjectNode* child : m_children)
        child->deleteChannelsRecursive(data);
}

void ObjectNode::keyAllChannelsRecursive(FrameBufferIterator* frameBuffer)
{
    if (isBuffered())
        keyAllChannels(frameBuffer);
    for (ObjectNode* child : m_children)
        child->keyAllChannelsRecursive(frameBuffer);
}

void ObjectNode::resetAllChannelSourcesRecursive()
{
    if (isBuffered())
        resetAllChannelSources();
    for (ObjectNode* child : m_children)
        child->resetAllChannelSourcesRecursive();
}

void ObjectNode::removeChannelKeysRecursive(QXData::AnimationData* data, double from, double to)
{
    removeChannelKeys(data, from, to);
    for (ObjectNode* child : m_children)
        child->removeChannelKeysRecursive(data, from, to);
}

void ObjectNode::removeChannelKeysFromRecursive(QXData::AnimationData* data, double from)
{
    removeChannelKeysRecursive(data, from, -1.0);
}

void ObjectNode::registerBufferedTransforms(RendererHandle* handle, FrameBufferIterator* frameBuffer)
{
    // Binding is skipped only when there is a handle with addToCachedList set; a null handle
    // binds. Children are visited either way.
    if (keepsBufferedTM() && !(handle && handle->addToCachedList))
        bindToFrameBuffer(frameBuffer);
    for (ObjectNode* child : m_children)
        child->registerBufferedTransforms(handle, frameBuffer);
}

void ObjectNode::collectChannelNames(QXData::AnimationData* target)
{
    if (keepsBufferedTM())
        handOverChannels(target);
    for (ObjectNode* child : m_children)
        child->collectChannelNames(target);
}

void ObjectNode::createRenderObjectsRecursive(RendererHandle* handle, Renderable* parent)
{
    Renderable* object = createRenderObject(handle);
    // A node without a render object ends the walk, so nothing below it is created either. This
    // also covers a null handle, for which createRenderObject returns null before the handle is
    // used here.
    if (!object)
        return;
    setRenderObject(object);
    Renderable* compound = handle->createCompoundRenderable(object);
    // The children's compounds go into this node's compound, which is joined to the parent only
    // once it is filled. With a null parent the top compound stays unattached.
    for (ObjectNode* child : m_children)
        child->createRenderObjectsRecursive(handle, compound);
    if (parent)
        parent->addRenderable(compound);
}

void ObjectNode::createRenderObjects(ObjectNode* node)
{
    // A render object's compound is its container.
    Renderable* object = getRenderObject();
    // This node is the parent that the new objects hang below, so it needs a render object with a
    // container already; otherwise nothing happens.
    if (!node || !object || !object->getContainer())
        return;
    WorldAccessor* accessor = WorldAccessor::getInstance();
    RendererHandle* handle = accessor ? accessor->getRendererHandle() : nullptr;
    if (!handle || !handle->renderer)
        return;
    // Held while the whole subtree is built and attached.
    RendererLock lock(*handle->renderer);
    node->createRenderObjectsRecursive(handle, object->getContainer());
}

void ObjectNode::refreshSelfAndChildren()
{
    refresh();
    // Goes one level down only; grandchildren are not refreshed.
    for (ObjectNode* child : m_children)
        child->refresh();
}

void ObjectNode::stretchDescendants(const StretchRecord& record)
{
    for (ObjectNode* child : m_children) {
        // A child that is not stretchable shields its whole subtree, even stretchable nodes below
        // it.
        if (!child->isStretchable())
            continue;
        child->stretch(record);
        // Offsets are scaled in the parent frame so that each level counts once. With factor 2, a
        // child at (0, 3, 0) and a grandchild at (0, 1, 0) from it move to (0, 6, 0) and (0, 2,
        // 0), so the grandchild ends up 8 from the start instead of 4.
        child->scaleTranslation(record.factor, ParentFrame);
        child->stretchDescendants(record);
    }
}

void ObjectNode::resizeDescendants(const QX::Vector4& record)
{
    for (ObjectNode* child : m_children) {
        if (!child->isStretchable())
            continue;
        child->resize(record);
        // The first component is the factor for the offset, the same one that the default resize
        // passes to scaleDimensions.
        child->scaleTranslation(record[0], ParentFrame);
        child->resizeDescendants(record);
    }
}

void ObjectNode::scaleBodyElementsRecursive(float factor)
{
    for (ObjectNode* child : m_children) {
        if (!child->isBodyElement())
            continue;
        child->scaleDimensions(factor);
        child->scaleTranslation(factor, ParentFrame);
        child->scaleBodyElementsRecursive(factor);
    }
}

void ObjectNode::scaleBodyElementsRecursive2(float factor)
{
    for (ObjectNode* child : m_children) {
        if (!child->isBodyElement())
            continue;
        // The one difference from scaleBodyElementsRecursive is scaleLength in place of
        // scaleDimensions, which matters only for kinds with a scaleLength of their own.
        child->scaleLength(factor);
        child->scaleTranslation(factor, ParentFrame);
        child->scaleBodyElementsRecursive2(factor);
    }
}

void ObjectNode::scaleTranslation(float factor, int frame)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    Matrix4 placement;
    getTM(placement, frame, current);
    // Only the translation is scaled, so the result depends on the frame: it is the distance from
    // that frame's origin that changes.
    for (int c = 0; c < 3; ++c)
        placement(3, c) *= factor;
    setTM(frame, placement, current);
    setDirtyRecursive();
}

// --- Script names ---

void ObjectNode::registerBindings()
{
    ReflectionRegistry::SymbolTable& table =
        ReflectionRegistry::getInstance().getClassSymbols(getStaticTypeName<ObjectNode>());
    addBinding(table, "name", NameBinding::instance());
    // Both script names share one binding, so writing either renames the node. The write goes
    // through setName, which does not look for duplicates as setUniqueName does.
    addBinding(table, "_propertySourceDescription", NameBinding::instance());
    addBinding(table, "visible", VisibleBinding::instance());
}
