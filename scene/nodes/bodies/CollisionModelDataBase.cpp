/*
 * Implements what collision surfaces and fluid objects share: an optional own shape, a material
 * name, a display flag, an optional run-time model and the accessors that scripts use. Size
 * changes go into the stored shape first and then to the render object, if there is one. The
 * run-time model comes in through replaceRuntimeModel and is then placed, enabled and disabled;
 * the enabled flag decides whether the position is read from it or from the node. Velocities,
 * forces and impulses belong to the owning body part, and without one the queries answer zero and
 * the pushes do nothing.
 */
#include "scene/nodes/bodies/CollisionModelDataBase.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/DynamicEnumType.h"
#include "base/expr/bindings/FunctionType.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/bindings/Method2Type.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "base/math/Vector4.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/FluidObjectData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/ListedMaterialNames.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/ShapeScaling.h"
#include "scene/nodes/tree/NodeDeletionContext.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/Renderer.h"
#include "scene/nodes/renderer/RendererHandle.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace QXData {

namespace {

int geometryToken()
{
    static const int kToken = XMLNames::getToken("Geometry");
    return kToken;
}

// What a resize gives the shape's fourth value.
constexpr float kResizedFourthParameter = 1.0f;

bool isListedIndex(int index)
{
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // value.
    return index >= 0 && static_cast<std::size_t>(index) < listedMaterialNames().size();
}

using B = CollisionModelDataBase;
using V = QX::Vector3;

// The answer of a distance query without a shape.
constexpr float kNoDistance = std::numeric_limits<float>::max();

// The velocity accessors return references, so their zero answer needs storage that outlives the
// call.
const QX::Vector3& sharedZero()
{
    static const QX::Vector3 kZero;
    return kZero;
}

// Takes the first three columns of a row. Rows 0 to 2 are the node's axes in world space and row 3
// is its position.
QX::Vector3 rowOf(const QX::Matrix4& m, int row)
{
    return QX::Vector3(m(row, 0), m(row, 1), m(row, 2));
}

// The node's world transform at the current frame-buffer position.
const QX::Matrix4& currentWorldTM(CollisionModelDataBase& node)
{
    return node.getWorldTM(FrameBufferPositions::getCurrent());
}

} // namespace

CollisionModelDataBase::CollisionModelDataBase()
{
    CollisionModelDataBase::reset();
}

CollisionModelDataBase::CollisionModelDataBase(const CollisionModelDataBase& source)
    : TransformNode(source), FrameBufferTickEventListener(source), GeometryParent(source),
      m_isRendered(source.m_isRendered), m_materialName(source.m_materialName)
{
    // The shape is copied deeply and adopted, so that it reports to this model and not to the
    // source. The run-time model and the owning body part are not taken over.
    if (source.m_geometry)
        adoptGeometry(std::make_unique<Geometry>(*source.m_geometry));
}

CollisionModelDataBase::~CollisionModelDataBase() = default;

const std::string& CollisionModelDataBase::getDefaultName()
{
    static const std::string kNone;
    return kNone;
}

int CollisionModelDataBase::getTypeToken(int)
{
    return kUnnamedElementToken;
}

PropertyIterator CollisionModelDataBase::getChildIterator(int token)
{
    // Only an own shape is listed; the fallback that getGeometry answers with does not show up as
    // a child.
    if (token == geometryToken())
        return m_geometry ? PropertyIterator(static_cast<PropertySource*>(m_geometry.get())) : PropertyIterator();
    // Without an own shape the transform is hidden from the iteration as well.
    if (token == PropertyTokens::kTransformMatrix && !m_geometry)
        return PropertyIterator();
    return TransformNode::getChildIterator(token);
}

void CollisionModelDataBase::reset()
{
    // The own shape is deleted, not emptied, so getGeometry falls back to the node's. The material
    // name is left alone here; CollisionModelData clears it in its own reset.
    m_geometry.reset();
    m_isRendered = true;
    TransformNode::reset();
}

std::unique_ptr<ObjectNode> CollisionModelDataBase::clone()
{
    auto copy = std::make_unique<CollisionModelDataBase>(*this);
    copy->setDirtyRecursive();
    return copy;
}

bool CollisionModelDataBase::removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references)
{
    // The order matters: both refusals come before anything is announced, so a false answer means
    // that neither the context nor the references were touched.
    if (!m_ownerBody)
        return false;
    const CharacterData* character = m_ownerBody->getCharacter();
    if (character && !character->allowsBodyPartEditing())
        return false;
    announceRemoval(context, references);
    // The body part may delete this object here, so no member is used afterwards.
    leaveOwnerBody();
    return true;
}

void CollisionModelDataBase::announceRemoval(NodeDeletionContext& context, std::vector<ObjectNode*>& references)
{
    // Entries are set to null and not erased, so the list keeps its length and the other entries
    // keep their positions.
    std::replace(references.begin(), references.end(), static_cast<ObjectNode*>(this), static_cast<ObjectNode*>(nullptr));
    // The list is a copy of the children with this node last, handed over while the node is still
    // in the tree.
    std::vector<ObjectNode*> going(getChildren().begin(), getChildren().end());
    going.push_back(this);
    context.collectDeletedNodes(going);
}

const Geometry& CollisionModelDataBase::getGeometry()
{
    return m_geometry ? *m_geometry : TransformNode::getGeometry();
}

void CollisionModelDataBase::setGeometry(const Geometry& geometry)
{
    // The caller keeps its geometry; the model owns a copy.
    adoptGeometry(std::make_unique<Geometry>(geometry));
}

void CollisionModelDataBase::adoptGeometry(std::unique_ptr<Geometry> geometry)
{
    // The parent is set before the shape is stored, so an own shape can report its changes to this
    // model from the start. The pointer must not be null.
    geometry->setGeometryParent(this);
    m_geometry = std::move(geometry);
}

void CollisionModelDataBase::loadOwnGeometry(const AdvXMLParser::Element& element)
{
    const AdvXMLParser::Element& stored = element.getElement("Geometry");
    // An element without a shape leaves the present one as it is.
    if (AdvXMLParser::XMLNode::isNull(stored))
        return;
    auto geometry = std::make_unique<Geometry>();
    geometry->setRenderMaterial(kLoadedRenderMaterial);
    // Parented before reading, as every own shape is.
    geometry->setGeometryParent(this);
    geometry->loadFromXML(stored);
    // The shape is stored only after it has been read, so an exception while reading leaves the
    // former shape in place.
    m_geometry = std::move(geometry);
}

void CollisionModelDataBase::saveOwnGeometry(AdvXMLParser::Element& element) const
{
    if (m_geometry)
        m_geometry->saveToXML(element);
}

bool CollisionModelDataBase::readFlag(const AdvXMLParser::Element& element, const char* name)
{
    // The match is exact: "True" and "1" both read as false.
    return element.getAttribute(name).getValue() == "true";
}

// --- Materials ---

void CollisionModelDataBase::setMaterialNameFromFSM(const std::string& name)
{
    const std::vector<std::string>& names = listedMaterialNames();
    // An unlisted name throws before anything changes, so the stored name and the run-time model's
    // material stay as they were.
    if (std::find(names.begin(), names.end(), name) == names.end())
        throw NotFoundException("Material", name);
    m_materialName = name;
    if (m_runtimeModel)
        m_runtimeModel->setMaterial(name);
}

int CollisionModelDataBase::getMaterialNameIndex() const
{
    const std::vector<std::string>& names = listedMaterialNames();
    const auto found = std::find(names.begin(), names.end(), m_materialName);
    // An unlisted or empty name gives 0, the same answer as the first entry, so the index alone
    // does not tell the two cases apart.
    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
}

void CollisionModelDataBase::setMaterialNameIndex(int index)
{
    // An index outside the list keeps the present name.
    if (isListedIndex(index))
        m_materialName = listedMaterialNames()[static_cast<std::size_t>(index)];
}

int CollisionModelDataBase::getNumListedMaterialNames() const
{
    return static_cast<int>(listedMaterialNames().size());
}

std::string CollisionModelDataBase::getListedMaterialName(int index) const
{
    return isListedIndex(index) ? listedMaterialNames()[static_cast<std::size_t>(index)] : std::string();
}

// --- Sizes ---

int CollisionModelDataBase::getNumSizeParameters()
{
    if (!m_geometry)
        return 0;
    // The count depends on the kind of shape, which is used directly as the index into the table.
    return Geometry::kGeometryKindParamCounts[static_cast<std::size_t>(m_geometry->getKind())];
}

void CollisionModelDataBase::getSize(QX::Vector4& out)
{
    // Without a shape the output is not written, so callers fill it beforehand. The fourth value
    // is reported as 0 whatever the shape holds.
    if (m_geometry)
        out = QX::Vector4(m_geometry->getParam0(), m_geometry->getParam1(), m_geometry->getParam2(), 0.0f);
}

void CollisionModelDataBase::setSize(const QX::Vector4& size)
{
    if (!m_geometry)
        return;
    // The shape stores all four values, while the render object is given 0 as the fourth.
    m_geometry->setParams(size[0], size[1], size[2], size[3]);
    if (Renderable* object = getRenderObject()) {
        const float shown[] = {size[0], size[1], size[2], 0.0f};
        object->setSize(shown);
    }
}

void CollisionModelDataBase::scaleBy(const QX::Vector3& scale)
{
    if (!m_geometry)
        return;
    m_geometry->scale(scale[0], scale[1], scale[2]);
    // Geometry::scale decides how the factors act on the kind of shape, so the resulting sizes are
    // read back from it for the drawing.
    showShapeSize();
}

void CollisionModelDataBase::scaleUniformly(float factor)
{
    if (!m_geometry)
        return;
    QX::Vector4 size(0.0f, 0.0f, 0.0f, 0.0f);
    getSize(size);
    // A factor of 2 turns the sizes 1, 2, 3 into 2, 4, 6, and the fourth value is stored as 0.
    setSize(QX::Vector4(size[0] * factor, size[1] * factor, size[2] * factor, 0.0f));
    // setSize has already passed on the requested sizes; this sends the ones that the shape now
    // holds, all four of them.
    showShapeSize();
}

void CollisionModelDataBase::scaleLength(float factor)
{
    if (!m_geometry)
        return;
    QX::Vector4 size(0.0f, 0.0f, 0.0f, 0.0f);
    getSize(size);
    // The helper changes the vector in place according to the kind of shape; setSize then stores
    // the result.
    scaleShapeLength(m_geometry->getKind(), size, factor);
    setSize(size);
    showShapeSize();
}

// --- Run-time model ---

void CollisionModelDataBase::replaceRuntimeModel(RuntimeCollisionModelPtr model)
{
    // The old model is released before the new one is stored, and the flag falls with it, so a new
    // model counts as disabled until enableRuntimeModel is called. Passing null just drops the old
    // one.
    m_runtimeModel.reset();
    m_runtimeModelEnabled = false;
    m_runtimeModel = std::move(model);
}

void CollisionModelDataBase::onFrameBufferTick(FrameBufferIterator* position)
{
    // A model that follows its body answers from the body when asked; only
    // one that stands alone keeps the recorded frame's transform.
    if (m_runtimeModel && !m_runtimeModel->followsBody())
        m_runtimeModel->getTransform() = getWorldTM(position);
}

void CollisionModelDataBase::enableRuntimeModel()
{
    if (!m_runtimeModel)
        return;
    // The flag takes the model's own answer, so a model that does not become enabled is not read
    // for positions.
    m_runtimeModelEnabled = m_runtimeModel->enable();
}

void CollisionModelDataBase::disableRuntimeModel()
{
    if (!m_runtimeModel)
        return;
    m_runtimeModel->disable();
    m_runtimeModelEnabled = false;
}

void CollisionModelDataBase::clearContacts()
{
    if (!m_runtimeModel)
        return;
    m_runtimeModel->clearContacts();
    // Clearing the contacts also marks the model as disabled, so positions come from the node
    // again until it is enabled anew.
    m_runtimeModelEnabled = false;
}

void CollisionModelDataBase::placeRuntimeModel(InertialBodyData* body, const QX::Matrix4* bodyTransform,
                                               const QX::Matrix4* ownTransform)
{
    if (!m_runtimeModel)
        return;
    // A transform that the caller leaves out is taken from the node at the current frame-buffer
    // position.
    const QX::Matrix4 own = ownTransform ? *ownTransform : getTMForBuffer(FrameBufferPositions::getCurrent());
    const QX::Matrix4 reference = bodyTransform ? *bodyTransform : QX::Matrix4();
    RuntimeBody* runtimeBody = body ? body->getRuntimeBody() : nullptr;
    // The body transform counts only without a run-time body. With one, the model is placed
    // against that body and a default matrix goes in the reference's place, even if the caller
    // gave a transform.
    m_runtimeModel->place(runtimeBody, runtimeBody ? QX::Matrix4() : reference, own);
}

void CollisionModelDataBase::disableCollisionWith(CollisionModelDataBase& other)
{
    // Both sides need a run-time model, and the other must be of a colliding kind; otherwise there
    // is no pair to switch off.
    if (m_runtimeModel && other.collides() && other.m_runtimeModel)
        m_runtimeModel->disablePairWith(*other.m_runtimeModel);
}

// --- Script accessors ---

const QX::Vector3& CollisionModelDataBase::getAbsolutePosition()
{
    // While the simulation drives the model, its transform is the current one; otherwise the
    // node's world transform answers. The result is kept in a member because a reference is
    // returned, so the next call on this model overwrites it.
    if (m_runtimeModel && m_runtimeModelEnabled)
        m_absolutePosition = rowOf(m_runtimeModel->getTransform(), 3);
    else
        m_absolutePosition = rowOf(currentWorldTM(*this), 3);
    return m_absolutePosition;
}

float CollisionModelDataBase::getAbsolutePositionY()
{
    return getAbsolutePosition()[1];
}

QX::Vector3 CollisionModelDataBase::getLocalXAxisInWorldSpace()
{
    return rowOf(currentWorldTM(*this), 0);
}

QX::Vector3 CollisionModelDataBase::getLocalYAxisInWorldSpace()
{
    return rowOf(currentWorldTM(*this), 1);
}

QX::Vector3 CollisionModelDataBase::getLocalZAxisInWorldSpace()
{
    return rowOf(currentWorldTM(*this), 2);
}

float CollisionModelDataBase::getMass()
{
    // The mass is that of the whole body part, not the share of this one shape.
    return m_ownerBody ? m_ownerBody->getMass() : 0.0f;
}

const QX::Vector3& CollisionModelDataBase::getLinearVelocity()
{
    return m_ownerBody ? m_ownerBody->getLinearVelocity() : sharedZero();
}

const QX::Vector3& CollisionModelDataBase::getAngularVelocity()
{
    return m_ownerBody ? m_ownerBody->getAngularVelocity() : sharedZero();
}

const QX::Vector3& CollisionModelDataBase::getLinearAcceleration()
{
    return m_ownerBody ? m_ownerBody->getLinearAcceleration() : sharedZero();
}

const QX::Vector3& CollisionModelDataBase::getAngularAcceleration()
{
    return m_ownerBody ? m_ownerBody->getAngularAcceleration() : sharedZero();
}

const QX::Vector3& CollisionModelDataBase::getVelocityAtPoint(const QX::Vector3& point)
{
    // The point is passed on unchanged.
    return m_ownerBody ? m_ownerBody->getVelocityAtPoint(point) : sharedZero();
}

float CollisionModelDataBase::getVolume()
{
    return m_geometry ? m_geometry->getVolume() : 0.0f;
}

float CollisionModelDataBase::getDistanceToPoint(const QX::Vector3& point)
{
    // The largest float keeps a model without a shape from winning a search for the nearest one.
    if (!m_geometry)
        return kNoDistance;
    // The point is carried into the node's space, where the shape is defined; the fourth value 1
    // makes the translation count. With an unrotated, unscaled node at (5, 0, 0), the world point
    // (7, 0, 0) becomes (2, 0, 0).
    const QX::Vector4 local = QX::Vector4(point[0], point[1], point[2], 1.0f).transformInverse(currentWorldTM(*this));
    QX::Vector4 nearest;
    return m_geometry->getDistanceToPoint(nearest, local);
}

const QX::Vector3& CollisionModelDataBase::getNearestGeomPoint(const QX::Vector3& point)
{
    // The returned reference needs storage beyond the call. It is shared by all models, so copy
    // the result before asking again, even on another model.
    static QX::Vector3 result;
    const QX::Matrix4& world = currentWorldTM(*this);
    QX::Vector4 nearest(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_geometry) {
        const QX::Vector4 local = QX::Vector4(point[0], point[1], point[2], 1.0f).transformInverse(world);
        m_geometry->getDistanceToPoint(nearest, local);
    }
    // The shape answers in its own space, so the point is carried back with the same matrix that
    // brought the query in.
    const QX::Vector4 carried = nearest.transform(world);
    result = QX::Vector3(carried[0], carried[1], carried[2]);
    return result;
}

float CollisionModelDataBase::getAreaToNormal(const QX::Vector3& direction)
{
    if (!m_geometry)
        return 0.0f;
    // The fourth value 0 marks a direction: the node's rotation acts on it but its position does
    // not. With an unrotated, unscaled node at (5, 0, 0), the direction (1, 0, 0) stays as it is.
    const QX::Vector4 local =
        QX::Vector4(direction[0], direction[1], direction[2], 0.0f).transformInverse(currentWorldTM(*this));
    return m_geometry->getAreaToNormal(local);
}

void CollisionModelDataBase::addForce(const QX::Vector3& force)
{
    // The force acts at this model's world position, so a shape set off from the body's centre can
    // also turn the body.
    if (m_ownerBody)
        m_ownerBody->addForceAtPostion(force, rowOf(currentWorldTM(*this), 3));
}

void CollisionModelDataBase::addTorque(const QX::Vector3& torque)
{
    if (m_ownerBody)
        m_ownerBody->addTorque(torque);
}

void CollisionModelDataBase::addImpulse(const QX::Vector3& impulse)
{
    // As with addForce, the point of action is this model's position and not the body's.
    if (m_ownerBody)
        m_ownerBody->addImpulseAtPostion(impulse, rowOf(currentWorldTM(*this), 3));
}

void CollisionModelDataBase::addForceAtPostion(const QX::Vector3& force, const QX::Vector3& position)
{
    if (m_ownerBody)
        m_ownerBody->addForceAtPostion(force, position);
}

void CollisionModelDataBase::addImpulseAtPostion(const QX::Vector3& impulse, const QX::Vector3& position)
{
    if (m_ownerBody)
        m_ownerBody->addImpulseAtPostion(impulse, position);
}

void CollisionModelDataBase::resetForcesAndImpulses()
{
    // This reaches the whole body part, so what was applied through its other models is affected
    // too.
    if (m_ownerBody)
        m_ownerBody->resetForcesAndImpulses();
}

void CollisionModelDataBase::registerBindings()
{
    using namespace ExprParser;
    // The first table serves expressions and scripts. Naming TransformNode as the base lets
    // lookups go on to the bindings of that class.
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<CollisionModelDataBase>(), getStaticTypeName<TransformNode>());
    addBinding(table, "Position", ReadMethodType<B, const V&, &B::getAbsolutePosition>::instance());
    addBinding(table, "Height", ReadMethodType<B, float, &B::getAbsolutePositionY>::instance());
    // Reading gives the stored name; writing goes through the checked setter, so a script that
    // assigns an unlisted material gets the exception.
    addBinding(table, "Material",
               ReadWriteMethodType<B, const std::string&, &B::getMaterialName, const std::string&,
                                   &B::setMaterialNameFromFSM>::instance());
    addBinding(table, "getLocalXAxis", ReadMethodType<B, V, &B::getLocalXAxisInWorldSpace>::instance());
    addBinding(table, "getLocalYAxis", ReadMethodType<B, V, &B::getLocalYAxisInWorldSpace>::instance());
    addBinding(table, "getLocalZAxis", ReadMethodType<B, V, &B::getLocalZAxisInWorldSpace>::instance());
    addBinding(table, "getMass", ReadMethodType<B, float, &B::getMass>::instance());
    addBinding(table, "getLinearVelocity", ReadMethodType<B, const V&, &B::getLinearVelocity>::instance());
    addBinding(table, "getAngularVelocity", ReadMethodType<B, const V&, &B::getAngularVelocity>::instance());
    addBinding(table, "getLinearAccel", ReadMethodType<B, const V&, &B::getLinearAcceleration>::instance());
    addBinding(table, "getAngularAccel", ReadMethodType<B, const V&, &B::getAngularAcceleration>::instance());
    addBinding(table, "getVelocityAtPoint", FunctionType<B, V, V, &B::getVelocityAtPoint>::instance());
    addBinding(table, "getVolume", ReadMethodType<B, float, &B::getVolume>::instance());
    addBinding(table, "distanceToPoint", FunctionType<B, float, V, &B::getDistanceToPoint>::instance());
    addBinding(table, "nearestToPoint", FunctionType<B, V, V, &B::getNearestGeomPoint>::instance());
    addBinding(table, "areaToNormal", FunctionType<B, float, V, &B::getAreaToNormal>::instance());
    addBinding(table, "isFluidEnabled", ReadMethodType<B, bool, &B::isFluidEnabled>::instance());
    addBinding(table, "addForce", WriteMethodType<B, V, &B::addForce>::instance());
    addBinding(table, "addTorque", WriteMethodType<B, V, &B::addTorque>::instance());
    addBinding(table, "addImpulse", WriteMethodType<B, V, &B::addImpulse>::instance());
    // The spelling of this name is what scripts have to use; changing the string would break those
    // that do.
    addBinding(table, "addForceAtPostion", Method2Type<B, V, V, &B::addForceAtPostion>::instance());
    addBinding(table, "addImpulseAtPostion", Method2Type<B, V, V, &B::addImpulseAtPostion>::instance());
    addBinding(table, "resetForcesAndImpulses", Method0Type<B, &B::resetForcesAndImpulses>::instance());

    // The property grid has a registry of its own, so its entries do not mix with the script
    // symbols above.
    ReflectionRegistry& grid = ReflectionRegistry::getSecondaryInstance();
    ReflectionRegistry::SymbolTable& properties =
        grid.getClassSymbols(getStaticTypeName<CollisionModelDataBase>(), getStaticTypeName<TransformNode>());
    // The grid looks objects up by their own kind.
    grid.addBaseClass(getStaticTypeName<CollisionModelData>(), getStaticTypeName<CollisionModelDataBase>());
    grid.addBaseClass(getStaticTypeName<FluidObjectData>(), getStaticTypeName<CollisionModelDataBase>());
    // The grid shows the material as a choice from a list: two accessors read and write the index,
    // the other two give the number of entries and their texts.
    addBinding(properties, "materialName",
               DynamicEnumType<B, &B::getMaterialNameIndex, &B::setMaterialNameIndex, &B::getNumListedMaterialNames,
                               &B::getListedMaterialName>::instance());
}

// --- Render object: every use of the renderer's interface is here ---

Renderable* CollisionModelDataBase::createRenderObject(RendererHandle* handle)
{
    if (!handle || !handle->renderer)
        return nullptr;
    // A model that is hidden or has no shape still gets a render object, built from the null
    // geometry.
    const Geometry& shape = m_geometry && m_isRendered ? *m_geometry : Geometry::getNullGeometry();
    // The address of the node's buffered matrix is handed over, not a copy, so the drawing can
    // follow the node as it moves.
    return handle->createRenderObject(&shape, &getTMForBuffer(FrameBufferPositions::getCurrent()), this,
                                      std::string());
}

void CollisionModelDataBase::showShapeSize()
{
    if (Renderable* object = getRenderObject()) {
        // The shape is read without a test, so callers make sure that there is one, as the scaling
        // methods do with their early return.
        const float shown[] = {m_geometry->getParam(0), m_geometry->getParam(1), m_geometry->getParam(2),
                               m_geometry->getParam(3)};
        object->setSize(shown);
    }
}

void CollisionModelDataBase::geometryChanged()
{
    // The old drawing leaves its compound; the rebuilt one takes its place.
    releaseRenderObject();
    // A node outside the tree has no parent to rebuild its drawing; it stays without one until
    // render objects are made for it.
    if (ObjectNode* parent = getParent())
        parent->createRenderObjects(this);
}

void CollisionModelDataBase::geometryResizing(float p0, float p1, float p2, float)
{
    // The fourth value that comes in is ignored: a resize to 1, 2, 3 stores 1, 2, 3 and 1.
    setSize(QX::Vector4(p0, p1, p2, kResizedFourthParameter));
}

} // namespace QXData
