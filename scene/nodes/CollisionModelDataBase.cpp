/*
 * Implements a collision shape of a body part: an optional geometry of its own, a material chosen
 * from the listed names, and the run-time model that the simulation uses. Without an own geometry,
 * shape queries go to TransformNode and the resizing methods do nothing. A new geometry gets this
 * node as its parent, and a size change is written to the geometry first and then pushed to the
 * render object if one exists. On frame buffer ticks the run-time model is given the node's world
 * transform.
 */
#include "scene/nodes/CollisionModelDataBase.h"

#include "base/core/NotFoundException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/values/PropertyIterator.h"
#include "scene/model/CharacterData.h"
#include "scene/nodes/FrameBufferPositions.h"
#include "scene/nodes/ListedMaterialNames.h"
#include "scene/nodes/MetaBodyData.h"
#include "scene/nodes/NodeDeletionContext.h"
#include "scene/nodes/Renderable.h"
#include "scene/nodes/Renderer.h"
#include "scene/nodes/RendererHandle.h"

#include <algorithm>
#include <utility>

namespace QXData {

namespace {

int geometryToken()
{
    static const int token = XMLNames::getToken("Geometry");
    return token;
}

// What a resize gives the shape's fourth value.
constexpr float resizedFourthParameter = 1.0f;

// The sign is tested before the cast, which would turn -1 into a huge unsigned number.
bool isListedIndex(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < listedMaterialNames().size();
}

} // namespace

CollisionModelDataBase::CollisionModelDataBase()
{
    CollisionModelDataBase::reset();
}

// Gives the copy a geometry of its own, parented to the copy; the run-time model is not taken
// over.
CollisionModelDataBase::CollisionModelDataBase(const CollisionModelDataBase& source)
    : TransformNode(source), FrameBufferTickEventListener(source), GeometryParent(source),
      m_isRendered(source.m_isRendered), m_materialName(source.m_materialName)
{
    if (source.m_geometry)
        adoptGeometry(std::make_unique<Geometry>(*source.m_geometry));
}

CollisionModelDataBase::~CollisionModelDataBase() = default;

const std::string& CollisionModelDataBase::getDefaultName()
{
    static const std::string none;
    return none;
}

int CollisionModelDataBase::getTypeToken(int)
{
    return unnamedElementToken;
}

// Without an own geometry, both the shape and the matrix are answered with an empty iterator, so a
// lookup of either does not fall through to the base.
PropertyIterator CollisionModelDataBase::getChildIterator(int token)
{
    if (token == geometryToken())
        return m_geometry ? PropertyIterator(static_cast<PropertySource*>(m_geometry.get())) : PropertyIterator();
    if (token == PropertyTokens::TransformMatrix && !m_geometry)
        return PropertyIterator();
    return TransformNode::getChildIterator(token);
}

void CollisionModelDataBase::reset()
{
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

// Refuses, with nothing changed, when the node has no owner body or its character does not allow
// body part editing; a body without a character does not block the removal.
bool CollisionModelDataBase::removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references)
{
    if (!m_ownerBody)
        return false;
    const CharacterData* character = m_ownerBody->getCharacter();
    if (character && !character->allowsBodyPartEditing())
        return false;
    // Announced while the node is still attached and its children can be listed; no member is used
    // after leaveOwnerBody.
    announceRemoval(context, references);
    leaveOwnerBody();
    return true;
}

void CollisionModelDataBase::announceRemoval(NodeDeletionContext& context, std::vector<ObjectNode*>& references)
{
    // Overwritten with null rather than erased, so the other entries keep their positions.
    std::replace(references.begin(), references.end(), static_cast<ObjectNode*>(this), static_cast<ObjectNode*>(nullptr));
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
    adoptGeometry(std::make_unique<Geometry>(geometry));
}

void CollisionModelDataBase::adoptGeometry(std::unique_ptr<Geometry> geometry)
{
    geometry->setGeometryParent(this);
    m_geometry = std::move(geometry);
}

void CollisionModelDataBase::loadOwnGeometry(const AdvXMLParser::Element& element)
{
    const AdvXMLParser::Element& stored = element.getElement("Geometry");
    // A file without the element leaves the present geometry as it is.
    if (AdvXMLParser::XMLNode::isNull(stored))
        return;
    // Built aside and stored last, so a throw while reading keeps the old geometry.
    auto geometry = std::make_unique<Geometry>();
    geometry->setRenderMaterial(loadedRenderMaterial);
    // Parented before reading, as every own shape is.
    geometry->setGeometryParent(this);
    geometry->loadFromXML(stored);
    m_geometry = std::move(geometry);
}

void CollisionModelDataBase::saveOwnGeometry(AdvXMLParser::Element& element) const
{
    if (m_geometry)
        m_geometry->saveToXML(element);
}

bool CollisionModelDataBase::readFlag(const AdvXMLParser::Element& element, const char* name)
{
    // Exactly "true" counts; "True" or "1" reads as false.
    return element.getAttribute(name).getValue() == "true";
}

// --- Materials ---

void CollisionModelDataBase::setMaterialNameFromFSM(const std::string& name)
{
    const std::vector<std::string>& names = listedMaterialNames();
    // An unlisted name throws before the stored name or the run-time model is changed.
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
    // An unlisted name also gives 0, so 0 does not prove that the first name is set.
    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
}

void CollisionModelDataBase::setMaterialNameIndex(int index)
{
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
    return Geometry::geometryKindParamCounts[static_cast<std::size_t>(m_geometry->getKind())];
}

void CollisionModelDataBase::getSize(QX::Vector4& out)
{
    // Without a geometry the caller's vector keeps what it held, so callers should give it a
    // starting value.
    if (m_geometry)
        out = QX::Vector4(m_geometry->getParam0(), m_geometry->getParam1(), m_geometry->getParam2(), 0.0f);
}

void CollisionModelDataBase::setSize(const QX::Vector4& size)
{
    if (!m_geometry)
        return;
    m_geometry->setParams(size[0], size[1], size[2], size[3]);
    if (Renderable* object = getRenderObject()) {
        // The geometry stores the fourth value, while the drawing is given 0 in its place.
        const float shown[] = {size[0], size[1], size[2], 0.0f};
        object->setSize(shown);
    }
}

void CollisionModelDataBase::scaleBy(const QX::Vector3& scale)
{
    if (!m_geometry)
        return;
    m_geometry->scale(scale[0], scale[1], scale[2]);
    showShapeSize();
}

void CollisionModelDataBase::scaleUniformly(float factor)
{
    if (!m_geometry)
        return;
    QX::Vector4 size(0.0f, 0.0f, 0.0f, 0.0f);
    getSize(size);
    // The fourth value is stored as 0: (1, 2, 3) by 2 gives (2, 4, 6, 0).
    setSize(QX::Vector4(size[0] * factor, size[1] * factor, size[2] * factor, 0.0f));
    showShapeSize();
}

void CollisionModelDataBase::scaleLength(float factor)
{
    if (!m_geometry)
        return;
    QX::Vector4 size(0.0f, 0.0f, 0.0f, 0.0f);
    getSize(size);
    // The length sits at index 1 for cylinders and sphyls and at index 2 for cuboids: a cylinder
    // (1, 4, 0) scaled by 1.5 becomes (1, 6, 0). Other kinds keep their first three sizes.
    switch (m_geometry->getKind()) {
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
    showShapeSize();
}

// --- Run-time model ---

void CollisionModelDataBase::replaceRuntimeModel(RuntimeCollisionModelPtr model)
{
    m_runtimeModel.reset();
    // The flag belongs to the old model; the new one counts as disabled until it is enabled.
    m_runtimeModelEnabled = false;
    m_runtimeModel = std::move(model);
}

void CollisionModelDataBase::onFrameBufferTick(FrameBufferIterator* position)
{
    if (m_runtimeModel)
        m_runtimeModel->getTransform() = getWorldTM(position);
}

// --- Render object: every use of the renderer's interface is here ---

Renderable* CollisionModelDataBase::createRenderObject(RendererHandle* handle)
{
    if (!handle || !handle->renderer)
        return nullptr;
    // A hidden or missing shape still gets a render object, drawn with the null geometry.
    const Geometry& shape = m_geometry && m_isRendered ? *m_geometry : Geometry::getNullGeometry();
    return handle->createRenderObject(&shape, &getTMForBuffer(FrameBufferPositions::getCurrent()), this,
                                      std::string());
}

void CollisionModelDataBase::showShapeSize()
{
    if (Renderable* object = getRenderObject()) {
        // Needs a geometry; the scaling methods that call this have returned early without one.
        const float shown[] = {m_geometry->getParam(0), m_geometry->getParam(1), m_geometry->getParam(2),
                               m_geometry->getParam(3)};
        object->setSize(shown);
    }
}

void CollisionModelDataBase::geometryChanged()
{
    // The old drawing leaves its compound; the rebuilt one takes its place.
    releaseRenderObject();
    if (ObjectNode* parent = getParent())
        parent->createRenderObjects(this);
}

void CollisionModelDataBase::geometryResizing(float p0, float p1, float p2, float)
{
    // The fourth value passed in is ignored and 1 is stored instead.
    setSize(QX::Vector4(p0, p1, p2, resizedFourthParameter));
}

} // namespace QXData
