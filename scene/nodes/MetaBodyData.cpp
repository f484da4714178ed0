/*
 * Implements a body part of a character: it owns an inertial body, graphics, collision models and
 * fluid objects, copies, loads and saves them, and takes them through the simulation levels. Apart
 * from the inertial body, the parts also hang in the node tree, so adding or releasing one changes
 * both places. setPhysicsLevel moves m_physicsLevel one step at a time, and at
 * CollisionOnlyWithInertia the runtime engine's ticks make the body follow the animation. Script
 * accessors work on the runtime body when there is one. The editing methods resize the shape
 * together with its markers and move the part between characters, which can delete this object.
 */
#include "scene/nodes/MetaBodyData.h"

#include "base/core/FrameBufferIterator.h"
#include "base/core/FrameBufferIteratorGuard.h"
#include "base/core/NotFoundException.h"
#include "base/core/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/values/FunctionType.h"
#include "base/expr/values/Method0Type.h"
#include "base/expr/values/Method2Type.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ReadMethodType.h"
#include "base/expr/values/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/WriteMethodType.h"
#include "base/math/Matrix3.h"
#include "base/math/Vector4.h"
#include "scene/model/PhysicsAdapter.h"
#include "scene/model/CharacterData.h"
#include "scene/nodes/FrameBufferPositions.h"
#include "scene/nodes/CollisionSensorLookup.h"
#include "scene/nodes/RuntimeTickListeners.h"
#include "scene/nodes/Marker.h"
#include "scene/nodes/Renderable.h"
#include "scene/nodes/StoredJoint.h"
#include "scene/nodes/StoredJointCreator.h"
#include "scene/nodes/TransformMatrixElement.h"
#include "scene/nodes/WorldAccessor.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace QXData {

namespace {

// Used as XML element names and, apart from Graphic, as names of property tokens too, so a changed
// string affects saved files and lookups alike.
constexpr const char* elementName = "MetaBody";
constexpr const char* inertialBodyElement = "InertialBody";
constexpr const char* collisionModelElement = "CollisionSurface";
constexpr const char* fluidObjectElement = "FluidObject";
constexpr const char* graphicElement = "Graphic";

int tokenOf(const char* name)
{
    return XMLNames::getToken(name);
}

// Keys the part under a free name, renames it to that name and hangs it
// below the body, which the node tree does not make its owner.
template <typename T>
void adoptPart(MetaBodyData& body, PointainerMap<std::string, T>& map, std::unique_ptr<T>&& part)
{
    if (!part)
        return;
    // Works on a copy of the name, which makeUniqueName changes when the map already has it; the
    // part itself is renamed only after the add has succeeded.
    std::string name = part->getName();
    map.makeUniqueName(name);
    T* added = part.get();
    map.add(name, std::move(part)); // takes the part only when it succeeds
    // The part's name and its key agree from here on. A later rename of the part leaves the key
    // behind, which is why releasePart looks it up by object.
    added->setName(name);
    added->setOwnerBody(&body);
    body.addChild(added, false);
}

// Takes the part out of the map and the children, found by the object so
// that a renamed part is found too; a part the map does not hold is refused
// before anything changes.
template <typename T>
std::unique_ptr<T> releasePart(MetaBodyData& body, PointainerMap<std::string, T>& map, T* part)
{
    if (!part)
        return nullptr;
    if (!map.findKeyOf(part))
        throw NotFoundException(getStaticTypeName<T>(), part->getName());
    // The part leaves the map first, then the children and its owner link. The caller owns it from
    // here, and dropping the result deletes it.
    std::unique_ptr<T> released = map.releaseElement(part);
    body.removeChild(released.get());
    released->setOwnerBody(nullptr);
    return released;
}

// The first part, in name order, that has no shape of its own.
template <typename T>
T* firstWithoutOwnShape(const PointainerMap<std::string, T>& map)
{
    for (const auto& [name, part] : map)
        if (!part->getOwnGeometry())
            return part.get();
    return nullptr;
}

} // namespace

// Makes deep copies of the parts, so the two bodies share none of them. The joint that owns the
// source is not taken over.
MetaBodyData::MetaBodyData(const MetaBodyData& source)
    : TransformNode(source), RuntimeEngineEventListener(source),
      m_createDefaultCollisionModel(source.m_createDefaultCollisionModel)
{
    copyPartsFrom(source);
}

MetaBodyData& MetaBodyData::operator=(const MetaBodyData& source)
{
    if (this == &source)
        return *this;
    // The copies are made before anything of this body is given up, so a
    // failed copy leaves the body as it was.
    MetaBodyData parts;
    parts.copyPartsFrom(source);
    // The animatable part has no assignment: channel sources are never
    // shared, so the transform part is assigned and the flag copied.
    Transform::operator=(source);
    setAddToFrameBuffer(source.getAddToFrameBuffer());
    deleteParts();
    m_createDefaultCollisionModel = source.m_createDefaultCollisionModel;
    if (parts.m_inertialBody)
        setInertialBody(std::move(parts.m_inertialBody));
    // A graphic leaves the children of parts before it joins this body, since its address would
    // otherwise stay in the tree of a temporary.
    for (auto& graphic : parts.m_graphics) {
        parts.removeChild(graphic.get());
        addGraphic(std::move(graphic));
    }
    parts.m_graphics.clear();
    // Releasing takes the first entry out of the map, so the loop ends when the map is empty. This
    // body's own map was emptied above, so the names stay as they are.
    while (!parts.m_collisionModels.empty())
        addCollisionModel(parts.releaseCollisionModel(parts.m_collisionModels.begin()->second.get()));
    while (!parts.m_fluidObjects.empty())
        addFluidObject(parts.releaseFluidObject(parts.m_fluidObjects.begin()->second.get()));
    return *this;
}

MetaBodyData::~MetaBodyData()
{
    // The runtime engine must not call a body that is gone.
    if (m_physicsLevel == CollisionOnlyWithInertia)
        listenToRuntimeTicks(false);
    deleteParts();
}

void MetaBodyData::deleteParts()
{
    // Each part leaves the children as it is destroyed.
    m_fluidObjects.clear();
    m_collisionModels.clear();
    m_inertialBody.reset();
    m_graphics.clear();
}

// Adds to what the body already holds, so callers start from a body without parts. Going through
// the add methods links the copies to this body and gives the named parts free keys.
void MetaBodyData::copyPartsFrom(const MetaBodyData& source)
{
    if (source.m_inertialBody)
        setInertialBody(std::make_unique<InertialBodyData>(*source.m_inertialBody));
    for (const auto& graphic : source.m_graphics)
        addGraphic(std::make_unique<GraphicData>(*graphic));
    for (const auto& [name, model] : source.m_collisionModels)
        addCollisionModel(std::make_unique<CollisionModelData>(*model));
    for (const auto& [name, object] : source.m_fluidObjects)
        addFluidObject(std::make_unique<FluidObjectData>(*object));
}

// Replaces and destroys the earlier inertial body. Null is ignored, so this cannot be used to take
// it away. Unlike the other parts, it is not added to the children.
void MetaBodyData::setInertialBody(std::unique_ptr<InertialBodyData> body)
{
    if (!body)
        return;
    body->setOwnerBody(this);
    m_inertialBody = std::move(body);
}

void MetaBodyData::addCollisionModel(std::unique_ptr<CollisionModelData>&& model)
{
    adoptPart(*this, m_collisionModels, std::move(model));
}

std::unique_ptr<CollisionModelData> MetaBodyData::releaseCollisionModel(CollisionModelData* model)
{
    return releasePart(*this, m_collisionModels, model);
}

// The released pointer is dropped at once, which deletes the model. Null is ignored, and a model
// this body does not hold throws NotFoundException, while an unknown name in the overload below
// does nothing.
void MetaBodyData::removeCollisionModel(CollisionModelData* model)
{
    releaseCollisionModel(model);
}

void MetaBodyData::removeCollisionModel(const std::string& name)
{
    if (CollisionModelData* model = m_collisionModels.find(name))
        removeCollisionModel(model);
}

void MetaBodyData::addFluidObject(std::unique_ptr<FluidObjectData>&& object)
{
    adoptPart(*this, m_fluidObjects, std::move(object));
}

std::unique_ptr<FluidObjectData> MetaBodyData::releaseFluidObject(FluidObjectData* object)
{
    return releasePart(*this, m_fluidObjects, object);
}

void MetaBodyData::removeFluidObject(FluidObjectData* object)
{
    releaseFluidObject(object);
}

void MetaBodyData::removeFluidObject(const std::string& name)
{
    if (FluidObjectData* object = m_fluidObjects.find(name))
        removeFluidObject(object);
}

void MetaBodyData::addGraphic(std::unique_ptr<GraphicData> graphic)
{
    if (!graphic)
        return;
    addChild(graphic.get(), false);
    m_graphics.push_back(std::move(graphic));
}

// The character is reached through the owner joint, so a body without a joint has none; code that
// clears m_ownerJoint must ask for the character first.
CharacterData* MetaBodyData::getCharacter() const
{
    return m_ownerJoint ? m_ownerJoint->getCharacter() : nullptr;
}

void MetaBodyData::getSubtreeBodies(std::vector<MetaBodyData*>& bodies)
{
    bodies.clear();
    if (!m_ownerJoint)
        return;
    std::vector<StoredJoint*> joints;
    m_ownerJoint->collectSubtree(joints);
    // A joint whose getMetaBody1() is null leaves a null entry in this list, whereas
    // collectLimbBodies leaves it out.
    for (StoredJoint* joint : joints)
        bodies.push_back(joint->getMetaBody1());
    bodies.push_back(this);
}

namespace {

// Depth first, with a joint's body before those below it: children A (with child A1) and B give A,
// A1, B. A joint without a body is passed over, but its own children are still visited.
void appendLimbBodiesBelow(StoredJoint& joint, std::vector<MetaBodyData*>& bodies)
{
    for (int i = 0; i < joint.getNumChildJoints(); ++i) {
        StoredJoint* child = joint.getChildJoint(i);
        if (MetaBodyData* body = child->getMetaBody1())
            bodies.push_back(body);
        appendLimbBodiesBelow(*child, bodies);
    }
}

} // namespace

// Clears the list first, so a body without an owner joint returns it empty, not even holding
// itself; otherwise this body is the last entry.
void MetaBodyData::collectLimbBodies(std::vector<MetaBodyData*>& bodies)
{
    bodies.clear();
    if (!m_ownerJoint)
        return;
    appendLimbBodiesBelow(*m_ownerJoint, bodies);
    bodies.push_back(this);
}

std::string MetaBodyData::getFullName()
{
    // A character with the full name Hero and a body named Arm give Hero.MetaBodies.Arm; a body
    // without a character falls back to the node's own path.
    if (CharacterData* character = getCharacter())
        return character->getFullName() + ".MetaBodies." + getName();
    return TransformNode::getFullName();
}

void MetaBodyData::getChildNames(std::vector<std::string>& names)
{
    for (ObjectNode* child : getChildren())
        names.push_back(child->getName());
}

int MetaBodyData::getTypeToken(int)
{
    static const int token = tokenOf(elementName);
    return token;
}

// The inertial body answers for its own token when present. Failing that, the inertial and
// collision tokens both lead to the first collision model without its own shape, and then to such
// a fluid object. What is still unanswered goes to TransformNode.
PropertyIterator MetaBodyData::getChildIterator(int token)
{
    static const int inertialToken = tokenOf(inertialBodyElement);
    static const int collisionToken = tokenOf(collisionModelElement);
    static const int fluidToken = tokenOf(fluidObjectElement);
    if (token == inertialToken && m_inertialBody)
        return PropertyIterator(static_cast<PropertySource*>(m_inertialBody.get()));
    if (token == inertialToken || token == collisionToken) {
        if (CollisionModelData* model = firstWithoutOwnShape(m_collisionModels))
            return PropertyIterator(static_cast<PropertySource*>(model));
        if (FluidObjectData* object = firstWithoutOwnShape(m_fluidObjects))
            return PropertyIterator(static_cast<PropertySource*>(object));
    }
    if (token == fluidToken)
        if (FluidObjectData* object = firstWithoutOwnShape(m_fluidObjects))
            return PropertyIterator(static_cast<PropertySource*>(object));
    return TransformNode::getChildIterator(token);
}

const Geometry& MetaBodyData::getGeometry()
{
    return m_inertialBody ? m_inertialBody->getGeometry() : TransformNode::getGeometry();
}

void MetaBodyData::reset()
{
    deleteParts();
    TransformNode::reset();
}

std::unique_ptr<ObjectNode> MetaBodyData::clone()
{
    auto copy = std::make_unique<MetaBodyData>(*this);
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    // Writes the matrix of the current frame position into the copy explicitly; marking the copy
    // dirty follows, so that it covers the new matrix.
    copy->getTMForBufferRef(current) = getTMForBuffer(current);
    copy->setDirtyRecursive();
    return copy;
}

AdvXMLParser::Element& MetaBodyData::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement(elementName);
    TransformNode::saveToXMLElement(element);
    for (const auto& graphic : m_graphics)
        graphic->saveToXMLElement(element);
    for (const auto& [name, model] : m_collisionModels)
        model->saveToXMLElement(element);
    for (const auto& [name, object] : m_fluidObjects)
        object->saveToXMLElement(element);
    if (m_inertialBody)
        m_inertialBody->saveToXML(element);
    return element;
}

void MetaBodyData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TransformNode::loadFromXMLElement(element);
    for (const auto& node : element.getChildren()) {
        // Text and other non-element nodes must be skipped before the cast below. Elements with
        // other names are ignored by the dispatch.
        if (!node->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
            continue;
        auto& child = static_cast<AdvXMLParser::Element&>(*node);
        const std::string& kind = child.getName();
        if (kind == inertialBodyElement) {
            readInertialBody(child);
        } else if (kind == collisionModelElement) {
            auto model = std::make_unique<CollisionModelData>();
            // Loaded before it is added, because addCollisionModel takes the key from the model's
            // name.
            model->loadFromXMLElement(child);
            addCollisionModel(std::move(model));
        } else if (kind == fluidObjectElement) {
            auto object = std::make_unique<FluidObjectData>();
            object->loadFromXMLElement(child);
            addFluidObject(std::move(object));
        } else if (kind == graphicElement) {
            auto graphic = std::make_unique<GraphicData>();
            graphic->loadFromXMLElement(child);
            addGraphic(std::move(graphic));
        }
    }
    setName(element.getAttribute("name").getValue());
    // When the flag asks for it, a body with an inertial body but no collision model gets one
    // named defaultCollisionModelName. This is checked after the loop, when it is known that the
    // file gave none.
    if (m_createDefaultCollisionModel && m_collisionModels.empty() && m_inertialBody) {
        auto model = std::make_unique<CollisionModelData>();
        model->setName(defaultCollisionModelName);
        addCollisionModel(std::move(model));
    }
}

void MetaBodyData::readInertialBody(const AdvXMLParser::Element& element)
{
    auto body = std::make_unique<InertialBodyData>();
    body->loadFromXML(element);
    setInertialBody(std::move(body));
    // Some files keep the body's transform inside its inertial body.
    QX::Matrix4 matrix;
    // A negative frame means that there is no matrix to take, and the transform read by
    // TransformNode stays. Otherwise the matrix read here overrides it at the current frame
    // position.
    const int frame = readTransformMatrix(element, matrix);
    if (frame < 0)
        return;
    getTMForBufferRef(FrameBufferPositions::getCurrent()) = matrix;
    getRefFrame() = frame;
    setDirtyRecursive();
}

// --- Simulation states ---

namespace {

// The answer of a distance query without a shape.
constexpr float noDistance = std::numeric_limits<float>::max();
// Below this gap to 1 a momentum weight counts as 1.
constexpr float unscaledWeightGap = 0.01f;

QX::Vector3 translationOf(const QX::Matrix4& m)
{
    // Translations are kept in row 3 of the matrix.
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

int nextIncarnationNumber()
{
    WorldAccessor* world = WorldAccessor::getInstance();
    PhysicsAdapter* adapter = world ? world->getPhysicsAdapter() : nullptr;
    return adapter ? adapter->takeIncarnationNumber() : 0;
}

} // namespace

bool MetaBodyData::isSimulated() const
{
    return runtimeBody() != nullptr;
}

// Null both for a body without an inertial body and for one whose inertial body has no runtime
// body; the accessors below use this as their test for being simulated.
RuntimeBody* MetaBodyData::runtimeBody() const
{
    return m_inertialBody ? m_inertialBody->getRuntimeBody() : nullptr;
}

const QX::Matrix4& MetaBodyData::transformAt(FrameBufferIterator* position)
{
    return getWorldTM(position);
}

void MetaBodyData::incarnate(FrameBufferIterator* position)
{
    const int incarnationNumber = nextIncarnationNumber();
    // A copy, so the models and the inertial body are set up from the same matrix.
    const QX::Matrix4 transform = transformAt(position);
    for (const auto& [name, model] : m_collisionModels)
        model->incarnate(m_inertialBody.get(), transform, incarnationNumber);
    if (m_inertialBody)
        m_inertialBody->incarnate(transform);
}

void MetaBodyData::disincarnate()
{
    // Runs in the same order as incarnate, models first and inertial body last, then drops
    // straight to NoPhysics without the single steps of setPhysicsLevel.
    for (const auto& [name, model] : m_collisionModels)
        model->disincarnate();
    if (m_inertialBody)
        m_inertialBody->disincarnate();
    // Leaving level 4 this way leaves the runtime engine's ticks as well.
    if (m_physicsLevel == CollisionOnlyWithInertia)
        listenToRuntimeTicks(false);
    m_physicsLevel = NoPhysics;
}

void MetaBodyData::setPhysicsLevel(int level, FrameBufferIterator* position)
{
    // Five levels form the ladder that is climbed below. PosingNoPhysics and PosingCollision are
    // mapped onto it, and CollisionOnlyWithInertia falls back to CollisionOnly when there is no
    // inertial body.
    int target = level;
    if (target == PosingNoPhysics)
        target = NoPhysics;
    else if (target == PosingCollision || (target == CollisionOnlyWithInertia && !m_inertialBody))
        target = CollisionOnly;
    // Moves one level per pass, so that the setup of each step runs: from NoPhysics to FullPhysics
    // the body passes CollisionOnly, CollisionOnlyWithInertia and PosingPhysics. A step that
    // returns false ends the loop, and an equal level does nothing.
    while (m_physicsLevel < target && raiseOneStep(target, position)) {
    }
    while (m_physicsLevel > target && lowerOneStep(target, position)) {
    }
}

bool MetaBodyData::raiseOneStep(int target, FrameBufferIterator* position)
{
    RuntimeBody* body = runtimeBody();
    switch (m_physicsLevel) {
    case NoPhysics:
        for (const auto& [name, model] : m_collisionModels)
            model->enableRuntimeModel();
        m_physicsLevel = CollisionOnly;
        if (target == CollisionOnly)
            followFrameBufferTicks(position, false);
        return true;
    case CollisionOnly:
        if (body) {
            body->enable();
            for (const auto& [name, model] : m_collisionModels) {
                // The models are tied to the inertial body and get no matrix of their own; the
                // step down does the opposite and hands over a matrix alone.
                model->placeRuntimeModel(m_inertialBody.get(), nullptr, nullptr);
                if (position)
                    position->addTickListener(model.get());
            }
            // Models that belong to one body must not collide with one another.
            disableSelfCollisions();
            // At this level the animation drives the body through onRuntimeTick, so the simulation
            // must not move it.
            body->makeImmovable();
        }
        // Done without a runtime body too; onRuntimeTick then returns at once.
        listenToRuntimeTicks(true);
        m_physicsLevel = CollisionOnlyWithInertia;
        return true;
    case CollisionOnlyWithInertia:
        // Follows the makeImmovable of the step before: the mass properties are updated before the
        // simulation takes over.
        if (body)
            m_inertialBody->updateMassProperties();
        listenToRuntimeTicks(false);
        m_physicsLevel = PosingPhysics;
        return true;
    case PosingPhysics:
        // Hands the animation's velocity to the body in full, so it starts from the motion it was
        // animated with.
        if (body)
            transferAnimationVelocity(position, 1.0f);
        m_physicsLevel = FullPhysics;
        return true;
    default:
        return false;
    }
}

bool MetaBodyData::lowerOneStep(int target, FrameBufferIterator* position)
{
    RuntimeBody* body = runtimeBody();
    switch (m_physicsLevel) {
    case FullPhysics:
        m_physicsLevel = PosingPhysics;
        return true;
    case PosingPhysics:
        listenToRuntimeTicks(true);
        if (body)
            body->makeImmovable();
        m_physicsLevel = CollisionOnlyWithInertia;
        return true;
    case CollisionOnlyWithInertia:
        listenToRuntimeTicks(false);
        if (body) {
            m_inertialBody->updateMassProperties();
            // The models are placed at the node's world transform, detached from the inertial
            // body, before the runtime body is disabled.
            const QX::Matrix4 transform = transformAt(position);
            for (const auto& [name, model] : m_collisionModels)
                model->placeRuntimeModel(nullptr, &transform, nullptr);
            body->disable();
        }
        m_physicsLevel = CollisionOnly;
        if (target == CollisionOnly)
            followFrameBufferTicks(position, false);
        return true;
    case CollisionOnly:
        for (const auto& [name, model] : m_collisionModels)
            model->disableRuntimeModel();
        followFrameBufferTicks(position, true);
        m_physicsLevel = NoPhysics;
        return true;
    default:
        return false;
    }
}

void MetaBodyData::disableSelfCollisions()
{
    // Visits each pair once: three models a, b and c give a-b, a-c and b-c.
    for (auto first = m_collisionModels.begin(); first != m_collisionModels.end(); ++first)
        for (auto second = std::next(first); second != m_collisionModels.end(); ++second)
            first->second->disableCollisionWith(*second->second);
}

void MetaBodyData::listenToRuntimeTicks(bool listen)
{
    RuntimeTickListeners* listeners = RuntimeTickListeners::getInstance();
    if (!listeners)
        return;
    if (listen)
        listeners->addRuntimeTickListener(*this);
    else
        listeners->removeRuntimeTickListener(*this);
}

void MetaBodyData::followFrameBufferTicks(FrameBufferIterator* position, bool follow)
{
    if (!position)
        return;
    for (const auto& [name, model] : m_collisionModels) {
        if (follow)
            position->addTickListener(model.get());
        else
            position->removeTickListener(model.get());
    }
}

void MetaBodyData::applyCollisionFilters()
{
    // The filters apply when this body is the second body of its owner joint and the joint has a
    // first body, the parent; without a parent there is nothing to exclude.
    MetaBodyData* parent = m_ownerJoint && m_ownerJoint->getMetaBody1() == this ? m_ownerJoint->getMetaBody0() : nullptr;
    if (!parent)
        return;
    auto exclude = [](MetaBodyData& other, CollisionModelData& model) {
        for (const auto& [name, otherModel] : other.m_collisionModels)
            otherModel->disableCollisionWith(model);
    };
    for (const auto& [name, model] : m_collisionModels) {
        if (!model->collidesWithParent())
            exclude(*parent, *model);
        StoredJoint* parentJoint = m_ownerJoint->getParentJoint();
        if (!model->collidesWithSiblings() && parentJoint) {
            for (int i = 0; i < parentJoint->getNumChildJoints(); ++i) {
                StoredJoint* sibling = parentJoint->getChildJoint(i);
                MetaBodyData* siblingBody = sibling ? sibling->getMetaBody1() : nullptr;
                // The children of the joint above include this body's own joint, hence the test
                // against this.
                if (siblingBody && siblingBody != this)
                    exclude(*siblingBody, *model);
            }
        }
        if (!model->collidesWithAncestors()) {
            // Starts at the parent, so a model that ignores its ancestors also ignores the parent,
            // even when collidesWithParent is true. The walk ends at a body without an owner joint
            // or at a joint without a first body.
            for (MetaBodyData* ancestor = parent; ancestor;) {
                exclude(*ancestor, *model);
                StoredJoint* joint = ancestor->getOwnerJoint();
                ancestor = joint ? joint->getMetaBody0() : nullptr;
            }
        }
    }
}

void MetaBodyData::resetToPose(FrameBufferIterator* position)
{
    setPhysicsLevel(NoPhysics, position);
    // setPhysicsLevel does nothing for a body already at NoPhysics, so the runtime body and the
    // models are reset and disabled here in either case.
    if (RuntimeBody* body = runtimeBody()) {
        m_inertialBody->reinitialiseRuntimeBody(transformAt(position));
        body->disable();
    }
    for (const auto& [name, model] : m_collisionModels) {
        model->clearContacts();
        model->disableRuntimeModel();
    }
}

void MetaBodyData::stop()
{
    if (RuntimeBody* body = runtimeBody())
        body->stop();
}

void MetaBodyData::onRuntimeTick()
{
    RuntimeBody* body = runtimeBody();
    if (!body)
        return;
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    const QX::Matrix4 animated = transformAt(position);
    // Set before the velocity is worked out, because transferAnimationVelocity takes the body's
    // transform as the end of the movement.
    body->getTransform() = animated;
    body->setRotation(animated.getRotation());
    const CharacterData* character = getCharacter();
    // The character can weaken the momentum passed on; without one the full velocity is used. The
    // clamp below makes a factor of 1.7 count as 1 and -0.5 as 0.
    const float factor = character ? character->getMomentumScaleFactor() : 1.0f;
    transferAnimationVelocity(position, std::clamp(factor, 0.0f, 1.0f));
}

void MetaBodyData::transferAnimationVelocity(FrameBufferIterator* position, float weight)
{
    RuntimeBody* body = runtimeBody();
    // A velocity needs two frames to compare, so a buffer with one frame leaves the body's
    // velocity as it is.
    if (!body || !position || position->getNumFrames() <= 1)
        return;
    QX::Matrix4 previous;
    {
        // The guard puts the position back at the end of this block; previous is a copy because it
        // is read after that.
        FrameBufferIteratorGuard back(*position);
        position->goOneStepBack();
        previous = transformAt(position);
    }
    // The velocity comes from the two transforms and the frame period. Weights close to 1 are
    // rounded up: 0.995 leaves a gap of 0.005 and counts as 1, while 0.95 is passed on as it is.
    body->setVelocityFromTransforms(previous, body->getTransform(), position->getFramePeriod(),
                                    1.0f - weight > unscaledWeightGap ? weight : 1.0f);
}

// --- Script accessors ---

const QX::Vector3& MetaBodyData::getAbsolutePosition()
{
    RuntimeBody* body = runtimeBody();
    // From CollisionOnly upwards the runtime body's position counts. Below that, or without a
    // runtime body, the translation of the animated transform at the current frame is used. The
    // returned reference is to a member that the next call overwrites.
    if (m_physicsLevel >= CollisionOnly && body)
        m_position = body->getPosition();
    else
        m_position = translationOf(transformAt(FrameBufferPositions::getCurrent()));
    return m_position;
}

float MetaBodyData::getAbsolutePositionY()
{
    return getAbsolutePosition()[1];
}

void MetaBodyData::setPosition(const QX::Vector3& position)
{
    // Reaches the runtime body alone; without one the value is dropped, and the animated transform
    // is not changed.
    if (RuntimeBody* body = runtimeBody())
        body->setPosition(position);
}

const QX::Vector3& MetaBodyData::getOrientation()
{
    // Like the other cached getters below, this refreshes its member only while a runtime body
    // exists; without one, the value from the last refresh is returned.
    if (RuntimeBody* body = runtimeBody())
        m_orientation = body->getRotation().toEulers(0);
    return m_orientation;
}

void MetaBodyData::setOrientation(const QX::Vector3& angles)
{
    if (RuntimeBody* body = runtimeBody()) {
        QX::Matrix3 rotation;
        // The same 0 goes to toEulers in getOrientation, so reading and writing use one
        // convention.
        rotation.fromEulers(0, angles);
        body->setRotation(rotation);
    }
}

const QX::Vector3& MetaBodyData::getOrientationTS()
{
    if (RuntimeBody* body = runtimeBody())
        m_orientationTS = body->getRotation().toTS();
    return m_orientationTS;
}

void MetaBodyData::setOrientationTS(const QX::Vector3& angles)
{
    if (RuntimeBody* body = runtimeBody()) {
        QX::Matrix3 rotation;
        rotation.fromTS(angles);
        body->setRotation(rotation);
    }
}

const QX::Vector3& MetaBodyData::getOrientationTSA()
{
    if (RuntimeBody* body = runtimeBody())
        m_orientationTSA = body->getRotation().toTSA();
    return m_orientationTSA;
}

void MetaBodyData::setOrientationTSA(const QX::Vector3& angles)
{
    if (RuntimeBody* body = runtimeBody()) {
        QX::Matrix3 rotation;
        rotation.fromTSA(angles);
        body->setRotation(rotation);
    }
}

const QX::Vector3& MetaBodyData::getOrientationSE()
{
    if (RuntimeBody* body = runtimeBody())
        body->getRotation().toShoulderEulers(m_orientationSE);
    return m_orientationSE;
}

void MetaBodyData::setOrientationSE(const QX::Vector3& angles)
{
    if (RuntimeBody* body = runtimeBody()) {
        QX::Matrix3 rotation;
        rotation.fromShoulderEulers(angles);
        body->setRotation(rotation);
    }
}

float MetaBodyData::getMass() const
{
    return m_inertialBody ? m_inertialBody->getStoredMass() : 0.0f;
}

void MetaBodyData::setMass(float mass)
{
    if (RuntimeBody* body = runtimeBody())
        body->setMass(mass);
}

const QX::Vector3& MetaBodyData::getLinearVelocity()
{
    if (RuntimeBody* body = runtimeBody())
        m_linearVelocity = body->getLinearVelocity();
    return m_linearVelocity;
}

const QX::Vector3& MetaBodyData::getAngularVelocity()
{
    if (RuntimeBody* body = runtimeBody())
        m_angularVelocity = body->getAngularVelocity();
    return m_angularVelocity;
}

const QX::Vector3& MetaBodyData::getLinearAcceleration()
{
    if (RuntimeBody* body = runtimeBody())
        m_linearAcceleration = body->getLinearAcceleration();
    return m_linearAcceleration;
}

const QX::Vector3& MetaBodyData::getAngularAcceleration()
{
    if (RuntimeBody* body = runtimeBody())
        m_angularAcceleration = body->getAngularAcceleration();
    return m_angularAcceleration;
}

const QX::Vector3& MetaBodyData::getVelocityAtPoint(const QX::Vector3& point)
{
    if (RuntimeBody* body = runtimeBody())
        m_velocityAtPoint = body->getVelocityAtPoint(point);
    return m_velocityAtPoint;
}

const QX::Vector3& MetaBodyData::getForce()
{
    if (RuntimeBody* body = runtimeBody())
        m_force = body->getForce();
    return m_force;
}

const QX::Vector3& MetaBodyData::getTorque()
{
    if (RuntimeBody* body = runtimeBody())
        m_torque = body->getTorque();
    return m_torque;
}

void MetaBodyData::addForce(const QX::Vector3& force)
{
    // Forces, torques and impulses go through the inertial body, not straight to the runtime body,
    // and are dropped without one.
    if (m_inertialBody)
        m_inertialBody->addForce(force);
}

void MetaBodyData::addTorque(const QX::Vector3& torque)
{
    if (m_inertialBody)
        m_inertialBody->addTorque(torque);
}

void MetaBodyData::addImpulse(const QX::Vector3& impulse)
{
    if (m_inertialBody)
        m_inertialBody->addImpulse(impulse);
}

void MetaBodyData::addForceAtPostion(const QX::Vector3& force, const QX::Vector3& position)
{
    if (m_inertialBody)
        m_inertialBody->addForceAtPosition(force, position);
}

void MetaBodyData::addImpulseAtPostion(const QX::Vector3& impulse, const QX::Vector3& position)
{
    if (m_inertialBody)
        m_inertialBody->addImpulseAtPosition(impulse, position);
}

void MetaBodyData::resetForcesAndImpulses()
{
    if (m_inertialBody)
        m_inertialBody->resetForcesAndImpulses();
}

void MetaBodyData::applyImpulseViaVelocity(const QX::Vector3& velocityChange)
{
    if (m_inertialBody)
        m_inertialBody->applyImpulseViaVelocity(velocityChange);
}

float MetaBodyData::getLinearVelocityDamping() const
{
    const RuntimeBody* body = runtimeBody();
    return body ? body->getLinearVelocityDamping() : 0.0f;
}

void MetaBodyData::setLinearVelocityDamping(float damping)
{
    if (RuntimeBody* body = runtimeBody())
        body->setLinearVelocityDamping(damping);
}

float MetaBodyData::getAngularVelocityDamping() const
{
    const RuntimeBody* body = runtimeBody();
    return body ? body->getAngularVelocityDamping() : 0.0f;
}

void MetaBodyData::setAngularVelocityDamping(float damping)
{
    if (RuntimeBody* body = runtimeBody())
        body->setAngularVelocityDamping(damping);
}

float MetaBodyData::getVolume() const
{
    return m_inertialBody ? m_inertialBody->getGeometry().getVolume() : 0.0f;
}

float MetaBodyData::getDistanceToPoint(const QX::Vector3& point)
{
    // The largest float is the answer without a shape, so a search for the smallest distance
    // passes over this body.
    if (!m_inertialBody)
        return noDistance;
    // The fourth value 1 makes this a point, so the inverse transform takes off the translation
    // too; the shape is measured in the body's own space.
    const QX::Vector4 local = QX::Vector4(point[0], point[1], point[2], 1.0f)
                                  .transformInverse(transformAt(FrameBufferPositions::getCurrent()));
    QX::Vector4 nearest;
    return m_inertialBody->getDistanceToPoint(nearest, local);
}

const QX::Vector3& MetaBodyData::getNearestGeomPoint(const QX::Vector3& point)
{
    // Shared by the calls of all bodies: the returned reference shows the latest result, so copy
    // it before asking again.
    static QX::Vector3 result;
    const QX::Matrix4& world = transformAt(FrameBufferPositions::getCurrent());
    QX::Vector4 nearest(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_inertialBody) {
        const QX::Vector4 local = QX::Vector4(point[0], point[1], point[2], 1.0f).transformInverse(world);
        m_inertialBody->getDistanceToPoint(nearest, local);
    }
    const QX::Vector4 carried = nearest.transform(world);
    result = QX::Vector3(carried[0], carried[1], carried[2]);
    return result;
}

float MetaBodyData::getAreaToNormal(const QX::Vector3& direction)
{
    if (!m_inertialBody)
        return 0.0f;
    // The fourth value 0 makes this a direction, so the translation has no part in it.
    const QX::Vector4 local = QX::Vector4(direction[0], direction[1], direction[2], 0.0f)
                                  .transformInverse(transformAt(FrameBufferPositions::getCurrent()));
    return m_inertialBody->getAreaToNormal(local);
}

ExprParser::ValuePtr MetaBodyData::getCollisionWithSensor(const std::string& name)
{
    ExprParser::ValuePtr none;
    none.makeNull();
    // The cast gives null when the resolved object is not a MetaBodyData. The script then gets a
    // null value, as it does without a character or an installed lookup.
    auto* other = dynamic_cast<MetaBodyData*>(SymbolResolver::getCurrent().resolveSource(name, nullptr, nullptr, false));
    CharacterData* character = getCharacter();
    CollisionSensorLookup* lookup = CollisionSensorLookup::getInstance();
    if (!other || !character || !lookup)
        return none;
    return lookup->getCollisionValue(*this, *other, *character);
}

QX::Vector3& MetaBodyData::getPhysicsPosition(QX::Vector3& out) const
{
    out = QX::Vector3();
    if (const RuntimeBody* body = runtimeBody())
        out = body->getPosition();
    return out;
}

QX::Vector3& MetaBodyData::getPhysicsOrientationSE(QX::Vector3& out) const
{
    const RuntimeBody* body = runtimeBody();
    const QX::Matrix3 rotation = body ? body->getRotation() : QX::Matrix3();
    rotation.toShoulderEulers(out);
    return out;
}

void MetaBodyData::registerBindings()
{
    using namespace ExprParser;
    using M = MetaBodyData;
    using V = QX::Vector3;
    // The strings below are the names that scripts use, so each must keep its spelling or the
    // scripts that use it break.
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<MetaBodyData>(), getStaticTypeName<TransformNode>());
    addBinding(table, "applyImpulseViaVelocity", WriteMethodType<M, V, &M::applyImpulseViaVelocity>::instance());
    addBinding(table, "Position",
               ReadWriteMethodType<M, const V&, &M::getAbsolutePosition, const V&, &M::setPosition>::instance());
    addBinding(table, "Height", ReadMethodType<M, float, &M::getAbsolutePositionY>::instance());
    addBinding(table, "OrientationTS",
               ReadWriteMethodType<M, const V&, &M::getOrientationTS, const V&, &M::setOrientationTS>::instance());
    addBinding(table, "OrientationTSA",
               ReadWriteMethodType<M, const V&, &M::getOrientationTSA, const V&, &M::setOrientationTSA>::instance());
    addBinding(table, "OrientationSE",
               ReadWriteMethodType<M, const V&, &M::getOrientationSE, const V&, &M::setOrientationSE>::instance());
    addBinding(table, "Orientation",
               ReadWriteMethodType<M, const V&, &M::getOrientation, const V&, &M::setOrientation>::instance());
    addBinding(table, "isInFullPhysics", ReadMethodType<M, bool, &M::isInFullPhysics>::instance());
    addBinding(table, "mass", ReadWriteMethodType<M, float, &M::getMass, float, &M::setMass>::instance());
    addBinding(table, "getLinearVelocity", ReadMethodType<M, const V&, &M::getLinearVelocity>::instance());
    addBinding(table, "getAngularVelocity", ReadMethodType<M, const V&, &M::getAngularVelocity>::instance());
    addBinding(table, "getLinearAccel", ReadMethodType<M, const V&, &M::getLinearAcceleration>::instance());
    addBinding(table, "getAngularAccel", ReadMethodType<M, const V&, &M::getAngularAcceleration>::instance());
    addBinding(table, "getVelocityAtPoint", FunctionType<M, V, V, &M::getVelocityAtPoint>::instance());
    addBinding(table, "getForce", ReadMethodType<M, const V&, &M::getForce>::instance());
    addBinding(table, "getTorque", ReadMethodType<M, const V&, &M::getTorque>::instance());
    addBinding(table, "addForce", WriteMethodType<M, V, &M::addForce>::instance());
    addBinding(table, "addTorque", WriteMethodType<M, V, &M::addTorque>::instance());
    addBinding(table, "addImpulse", WriteMethodType<M, V, &M::addImpulse>::instance());
    addBinding(table, "addForceAtPostion", Method2Type<M, V, V, &M::addForceAtPostion>::instance());
    addBinding(table, "addImpulseAtPostion", Method2Type<M, V, V, &M::addImpulseAtPostion>::instance());
    addBinding(table, "resetForcesAndImpulses", Method0Type<M, &M::resetForcesAndImpulses>::instance());
    addBinding(table, "linearVelocityDamping",
               ReadWriteMethodType<M, float, &M::getLinearVelocityDamping, float,
                                   &M::setLinearVelocityDamping>::instance());
    addBinding(table, "angularVelocityDamping",
               ReadWriteMethodType<M, float, &M::getAngularVelocityDamping, float,
                                   &M::setAngularVelocityDamping>::instance());
    addBinding(table, "getVolume", ReadMethodType<M, float, &M::getVolume>::instance());
    addBinding(table, "distanceToPoint", FunctionType<M, float, V, &M::getDistanceToPoint>::instance());
    addBinding(table, "nearestToPoint", FunctionType<M, V, V, &M::getNearestGeomPoint>::instance());
    addBinding(table, "areaToNormal", FunctionType<M, float, V, &M::getAreaToNormal>::instance());
    addBinding(table, "getCollisionWithSensor",
               FunctionType<M, ValuePtr, std::string, &M::getCollisionWithSensor>::instance());
}

} // namespace QXData

// --- Editing ---

namespace QXData {

namespace {

// For these kinds value 0 is the radius and value 1 the length along z, unlike a cuboid with one
// value per axis.
bool hasRadiusAndLength(const Geometry& shape)
{
    return shape.getKind() == Geometry::Cylinder || shape.getKind() == Geometry::Sphyl;
}

// The ratio of a new size value to the old; an old value of 0 takes the
// fallback, since nothing can be divided by it.
float sizeRatio(float newValue, float oldValue, float fallback)
{
    return oldValue != 0.0f ? newValue / oldValue : fallback;
}

void showSize(Renderable* object, const Geometry& shape)
{
    if (!object)
        return;
    const float shown[] = {shape.getParam(0), shape.getParam(1), shape.getParam(2), shape.getParam(3)};
    object->setSize(shown);
}

// A transform without rotation at the translation.
QX::Matrix4 translationOnly(float x, float y, float z)
{
    QX::Matrix4 matrix;
    matrix(3, 0) = x;
    matrix(3, 1) = y;
    matrix(3, 2) = z;
    return matrix;
}

} // namespace

int MetaBodyData::getNumSizeParameters()
{
    if (!m_inertialBody)
        return 0;
    return Geometry::geometryKindParamCounts[static_cast<std::size_t>(m_inertialBody->getGeometry().getKind())];
}

void MetaBodyData::getSize(QX::Vector4& out)
{
    if (!m_inertialBody)
        return;
    const Geometry& shape = m_inertialBody->getGeometry();
    out = QX::Vector4(shape.getParam0(), shape.getParam1(), shape.getParam2(), 0.0f);
}

void MetaBodyData::scaleBy(const QX::Vector3& scale)
{
    if (!m_inertialBody)
        return;
    Geometry& shape = m_inertialBody->getGeometry();
    shape.scale(scale[0], scale[1], scale[2]);
    showSize(getRenderObject(), shape);
    moveMarkers(shape, scale);
    // Models that follow the parent's size are scaled along; the others keep theirs.
    for (const auto& [name, model] : m_collisionModels)
        if (model->usesParentScale())
            model->scaleBy(scale);
}

void MetaBodyData::setSize(const QX::Vector4& size)
{
    if (!m_inertialBody)
        return;
    Geometry& shape = m_inertialBody->getGeometry();
    // Read before setParams overwrites them; the markers need old and new sizes to move in
    // proportion.
    const float old[] = {shape.getParam0(), shape.getParam1(), shape.getParam2()};
    shape.setParams(size[0], size[1], size[2], size[3]);
    // A size that was 0 takes the first ratio: a cuboid going from (2, 0, 4) to (3, 5, 8) gives
    // 1.5, 1.5 and 2.
    const float first = sizeRatio(size[0], old[0], 1.0f);
    QX::Vector3 ratio;
    // The 0 given for y is not used, as moveMarkers takes the x ratio there for these kinds.
    // Radius 2 to 3 and length 10 to 20 move the markers by 1.5, 1.5 and 2.
    if (hasRadiusAndLength(shape))
        ratio = QX::Vector3(first, 0.0f, sizeRatio(size[1], old[1], first));
    else
        ratio = QX::Vector3(first, sizeRatio(size[1], old[1], first), sizeRatio(size[2], old[2], first));
    showSize(getRenderObject(), shape);
    moveMarkers(shape, ratio);
}

void MetaBodyData::scaleUniformly(float factor)
{
    if (!m_inertialBody)
        return;
    QX::Vector4 size;
    getSize(size);
    setSize(QX::Vector4(size[0] * factor, size[1] * factor, size[2] * factor, size[3]));
}

void MetaBodyData::scaleLength(float factor)
{
    if (!m_inertialBody)
        return;
    QX::Vector4 size;
    getSize(size);
    // Cylinders and sphyls keep their length at index 1 and cuboids their z size at index 2; for
    // other kinds the first three sizes are set again unchanged.
    switch (m_inertialBody->getGeometry().getKind()) {
    case Geometry::Cylinder:
    case Geometry::Sphyl:
        size[1] *= factor;
        break;
    case Geometry::Cuboid:
        size[2] *= factor;
        break;
    default:
        break;
    }
    setSize(size);
}

void MetaBodyData::moveMarkers(const Geometry& shape, const QX::Vector3& ratio)
{
    CharacterData* character = getCharacter();
    if (!character)
        return;
    const float yRatio = hasRadiusAndLength(shape) ? ratio[0] : ratio[1];
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    for (ObjectNode* child : getChildren()) {
        // Children are matched to markers by name, so a marker's name has to equal its key in the
        // character; a child without a matching marker is skipped.
        Marker* marker = character->findMarker(child->getName());
        if (!marker)
            continue;
        QX::Matrix4& transform = marker->getTMForBufferRef(current);
        // Each coordinate is multiplied by its ratio and any rotation is dropped: (1, 0, 0) with
        // an x ratio of 1.5 moves to (1.5, 0, 0).
        transform = translationOnly(transform(3, 0) * ratio[0], transform(3, 1) * yRatio, transform(3, 2) * ratio[2]);
        marker->setDirtyRecursive();
    }
}

void MetaBodyData::createMarker(CharacterData& character, const Geometry& shape)
{
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    for (int index = 0; index < markerCount; ++index) {
        auto marker = std::make_unique<Marker>();
        // removeMarkers finds the marker again by comparing this with the body's name.
        marker->setAttachmentName(getName());
        marker->setIsJointMarker(false);
        QX::Vector3 position(0.0f, 0.0f, 0.0f);
        // The first three markers sit on the positive axes, and any further one stays at the
        // centre: half extents 1, 2 and 3 give (1, 0, 0), (0, 2, 0) and (0, 0, 3).
        if (index < 3)
            position[index] = shape.getHalfExtent(index);
        marker->getTMForBufferRef(current) = translationOnly(position[0], position[1], position[2]);
        marker->setDirtyRecursive();
        const std::string name =
            getName() + markerNameInfix + std::to_string(index) + markerKindSeparator + shape.getTypeName();
        marker->setName(name);
        Marker* added = marker.get();
        character.addMarker(name, std::move(marker)); // takes the marker only when it succeeds
        addChild(added, false);
    }
}

void MetaBodyData::removeMarkers()
{
    CharacterData* character = getCharacter();
    if (!character)
        return;
    // Collected first, since releaseMarker changes the map that is being walked.
    std::vector<const Marker*> attached;
    for (const auto& [name, marker] : character->getMarkers())
        if (marker->getAttachmentName() == getName())
            attached.push_back(marker.get());
    for (const Marker* marker : attached) {
        std::unique_ptr<Marker> released = character->releaseMarker(*marker);
        // Taken out of the children before released goes out of scope and deletes the marker.
        removeChild(released.get());
    }
}

bool MetaBodyData::removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references)
{
    // Removal is refused, with nothing changed, for a body without a joint, for a character that
    // is neither the environment nor special, and for the environment's root.
    if (!m_ownerJoint)
        return false;
    StoredJoint* joint = m_ownerJoint;
    CharacterData* character = joint->getCharacter();
    if (character) {
        if (!character->isEnvironment() && !character->isSpecialCharacter())
            return false;
        if (character->isEnvironment() && joint == character->getRoot())
            return false;
    }
    // Has to come before setOwnerJoint(nullptr), as the character is found through the joint.
    removeMarkers();
    std::replace(references.begin(), references.end(), static_cast<ObjectNode*>(this),
                 static_cast<ObjectNode*>(nullptr));
    TransformNode::removeFromScene(context, references);
    joint->setMetaBody1(nullptr);
    setOwnerJoint(nullptr);
    // No member may be used after this, which is why the joint and the character were put in
    // locals.
    if (character)
        character->releaseMetaBody(*this); // deletes this body part
    return true;
}

bool MetaBodyData::pasteInto(MetaBodyData* target)
{
    // This body must be on the heap and owned by the caller, as the target's character takes it
    // over on success. A false return leaves it unchanged and still with the caller.
    StoredJoint* targetJoint = target ? target->getOwnerJoint() : nullptr;
    CharacterData* character = targetJoint ? targetJoint->getCharacter() : nullptr;
    StoredJointCreator* creator = StoredJointCreator::getInstance();
    StoredJoint* root = character ? character->getRoot() : nullptr;
    if (!character || !creator || !root)
        return false;
    // The earlier name is discarded: the body takes defaultName in a form that is free in the
    // character, and the joint's name is built from it.
    std::string name = defaultName;
    character->getMetaBodies().makeUniqueName(name);
    setName(name);

    std::unique_ptr<StoredJoint> made = creator->create(pastedJointKind);
    made->setName(name + jointNameSuffix);
    StoredJoint* joint = made.get();
    character->addRelationship(std::move(made));
    // The pasted body hangs below the root joint, not below the target body.
    root->addChildJoint(joint);
    // Ownership passes to the character here. If addMetaBody throws while self still holds the
    // body, self must let go, or unwinding would delete an object that the caller still owns.
    std::unique_ptr<MetaBodyData> self(this);
    try {
        character->addMetaBody(name, std::move(self));
    } catch (...) {
        self.release();
        throw;
    }

    joint->setMetaBody0(nullptr);
    joint->setMetaBody1(this);
    setOwnerJoint(joint);
    joint->addChild(this, false);
    // The models get the pasted body as owner and start with collisions towards parent, siblings
    // and ancestors switched on.
    for (const auto& [modelName, model] : m_collisionModels) {
        model->setOwnerBody(this);
        model->setCollidesWithParent(true);
        model->setCollidesWithSiblings(true);
        model->setCollidesWithAncestors(true);
        addChild(model.get(), false);
    }
    for (const auto& [objectName, object] : m_fluidObjects) {
        object->setOwnerBody(this);
        addChild(object.get(), false);
    }
    // Markers are built from the new name, so they come after the renaming; a body without an
    // inertial body gets none.
    if (m_inertialBody)
        createMarker(*character, m_inertialBody->getGeometry());
    return true;
}

ObjectNode* MetaBodyData::moveInto(MetaBodyData* parent)
{
    StoredJoint* parentJoint = parent ? parent->getOwnerJoint() : nullptr;
    CharacterData* target = parentJoint ? parentJoint->getCharacter() : nullptr;
    StoredJointCreator* creator = StoredJointCreator::getInstance();
    if (!target || !creator || parent == this)
        return nullptr;
    // The move is a copy plus a delete: the copy goes to the target, and the caller must go on
    // with the returned pointer, as the old body may be gone.
    auto copy = std::make_unique<MetaBodyData>(*this);
    // Made unique against the target before anything is deleted; this body
    // part itself, about to go, is no clash.
    std::string name = copy->getName();
    if (MetaBodyData* holder = target->findMetaBody(name); holder && holder != this) {
        target->getMetaBodies().makeUniqueName(name);
        copy->setName(name);
    }
    // Made before the old body is deleted, so a throw here leaves the old body in place.
    std::unique_ptr<StoredJoint> hinge = creator->create(movedJointKind);
    hinge->setName(name + jointNameSuffix);

    if (StoredJoint* joint = m_ownerJoint) {
        CharacterData* own = joint->getCharacter();
        if (StoredJoint* oldParent = joint->getParentJoint()) {
            // The joint is both a child joint and a child node of its parent, and leaves both
            // before it is deleted.
            oldParent->removeChildJoint(joint);
            oldParent->removeChild(joint);
        }
        if (own)
            own->releaseRelationship(joint); // deletes the joint
        // Cleared before the body goes, so that it holds no pointer to the deleted joint while it
        // is destroyed.
        m_ownerJoint = nullptr;
        if (own)
            own->releaseMetaBody(*this); // deletes this body part
    }

    // From here on only locals and parameters may be used, since this body has been deleted if it
    // had a character.
    MetaBodyData* moved = copy.get();
    target->addMetaBody(name, std::move(copy));
    // The character takes the joint before it is linked anywhere, so a
    // refused name leaves no link to a deleted joint.
    StoredJoint* joint = hinge.get();
    target->addRelationship(std::move(hinge));
    parentJoint->addChildJoint(joint);
    joint->setMetaBody0(parent);
    joint->setMetaBody1(moved);
    joint->addChild(moved, false);
    moved->setOwnerJoint(joint);
    return moved;
}

} // namespace QXData
