#include "scene/nodes/bodies/MetaBodyData.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/errors/NotFoundException.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/values/PropertyIterator.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/TransformMatrixElement.h"

#include <utility>

// The body part's run-time states are in MetaBodyDataSimulation.cpp, what
// scripts call in MetaBodyDataScript.cpp, and the editing tools' operations in
// MetaBodyDataEditing.cpp.

namespace QXData {

namespace {

constexpr const char* kMetaBodyElementName = "MetaBody";
constexpr const char* kInertialBodyElement = "InertialBody";
constexpr const char* kCollisionModelElement = "CollisionSurface";
constexpr const char* kFluidObjectElement = "FluidObject";
constexpr const char* kGraphicElement = "Graphic";

int tokenOf(const char* name)
{
    return XMLNames::getToken(name);
}

// How a part added to the body is named: numbered as adding numbers it, or,
// for a part read from a file, under the name it was written with when that
// already ends in a number of two digits or more and is free, so whatever
// names the part (a disabled collision pair) still finds it.
enum class PartNaming { Numbered, StoredNumberKept };

bool keepsStoredNumber(PartNaming naming, const std::string& name, const auto& isTaken)
{
    constexpr const char* kDigits = "0123456789";
    const std::size_t stem = name.find_last_not_of(kDigits);
    return naming == PartNaming::StoredNumberKept && stem != std::string::npos && name.size() - stem > 2 &&
           !isTaken(name);
}

// Keys the part under a free name, renames it to that name and hangs it
// below the body, which the node tree does not make its owner.
template <typename T>
void adoptPart(MetaBodyData& body, PointainerMap<std::string, T>& map, std::unique_ptr<T>&& part,
               PartNaming naming = PartNaming::Numbered)
{
    if (!part)
        return;
    std::string name = part->getName();
    if (!keepsStoredNumber(naming, name, [&map](const std::string& candidate) { return map.contains(candidate); }))
        map.makeUniqueName(name);
    T* added = part.get();
    map.add(name, std::move(part)); // takes the part only when it succeeds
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
    std::unique_ptr<T> released = map.releaseElement(part);
    body.removeChild(released.get());
    released->setOwnerBody(nullptr);
    return released;
}

// Takes the renamed part out of the map and files it again under its name,
// numbered as adding numbers it and free in the part's family.
template <typename T>
void refilePart(PointainerMap<std::string, T>& map, T& part)
{
    std::unique_ptr<T> held = map.releaseElement(&part);
    if (!held)
        return;
    std::string name = part.getName();
    ::makeUniqueName(name, [&](const std::string& candidate) {
        return map.contains(candidate) || part.isNameTakenInFamily(candidate);
    });
    part.setName(name);
    map.add(name, std::move(held));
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

// --- Copying -----------------------------------------------------------------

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
    for (auto& graphic : parts.m_graphics) {
        parts.removeChild(graphic.get());
        addGraphic(std::move(graphic));
    }
    parts.m_graphics.clear();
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

// --- Body parts --------------------------------------------------------------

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

void MetaBodyData::removeCollisionModel(CollisionModelData* model)
{
    releaseCollisionModel(model);
}

void MetaBodyData::removeCollisionModel(const std::string& name)
{
    if (CollisionModelData* model = m_collisionModels.find(name))
        removeCollisionModel(model);
}

void MetaBodyData::refileCollisionModel(CollisionModelData& model)
{
    refilePart(m_collisionModels, model);
}

void MetaBodyData::refileFluidObject(FluidObjectData& object)
{
    refilePart(m_fluidObjects, object);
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

// --- Character and limbs -----------------------------------------------------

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
    for (StoredJoint* joint : joints)
        bodies.push_back(joint->getMetaBody1());
    bodies.push_back(this);
}

namespace {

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

void MetaBodyData::collectLimbBodies(std::vector<MetaBodyData*>& bodies)
{
    bodies.clear();
    if (!m_ownerJoint)
        return;
    appendLimbBodiesBelow(*m_ownerJoint, bodies);
    bodies.push_back(this);
}

// --- Scene node --------------------------------------------------------------

std::string MetaBodyData::getFullName()
{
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
    static const int kToken = tokenOf(kMetaBodyElementName);
    return kToken;
}

PropertyIterator MetaBodyData::getChildIterator(int token)
{
    static const int kInertialToken = tokenOf(kInertialBodyElement);
    static const int kCollisionToken = tokenOf(kCollisionModelElement);
    static const int kFluidToken = tokenOf(kFluidObjectElement);
    if (token == kInertialToken && m_inertialBody)
        return PropertyIterator(static_cast<PropertySource*>(m_inertialBody.get()));
    if (token == kInertialToken || token == kCollisionToken) {
        if (CollisionModelData* model = firstWithoutOwnShape(m_collisionModels))
            return PropertyIterator(static_cast<PropertySource*>(model));
        if (FluidObjectData* object = firstWithoutOwnShape(m_fluidObjects))
            return PropertyIterator(static_cast<PropertySource*>(object));
    }
    if (token == kFluidToken)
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
    copy->getTMForBufferRef(current) = getTMForBuffer(current);
    copy->setDirtyRecursive();
    return copy;
}

// --- Character file ----------------------------------------------------------

AdvXMLParser::Element& MetaBodyData::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement(kMetaBodyElementName);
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
        if (!node->isKindOf(AdvXMLParser::XMLNode::ELEMENT_NODE))
            continue;
        auto& child = static_cast<AdvXMLParser::Element&>(*node);
        const std::string& kind = child.getName();
        if (kind == kInertialBodyElement) {
            readInertialBody(child);
        } else if (kind == kCollisionModelElement) {
            auto model = std::make_unique<CollisionModelData>();
            model->loadFromXMLElement(child);
            adoptPart(*this, m_collisionModels, std::move(model), PartNaming::StoredNumberKept);
        } else if (kind == kFluidObjectElement) {
            auto object = std::make_unique<FluidObjectData>();
            object->loadFromXMLElement(child);
            adoptPart(*this, m_fluidObjects, std::move(object), PartNaming::StoredNumberKept);
        } else if (kind == kGraphicElement) {
            auto graphic = std::make_unique<GraphicData>();
            graphic->loadFromXMLElement(child);
            addGraphic(std::move(graphic));
        }
    }
    setName(element.getAttribute("name").getValue());
    if (m_createDefaultCollisionModel && m_collisionModels.empty() && m_inertialBody) {
        auto model = std::make_unique<CollisionModelData>();
        model->setName(kDefaultCollisionModelName);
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
    const int frame = readTransformMatrix(element, matrix);
    if (frame < 0)
        return;
    getTMForBufferRef(FrameBufferPositions::getCurrent()) = matrix;
    getRefFrame() = frame;
    setDirtyRecursive();
}

} // namespace QXData
