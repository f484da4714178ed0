/*
 * Implements the collision model that takes part in simulation: its filters, its XML form, its
 * moves between body parts and the making of its run-time model. Incarnating first makes an empty
 * run-time model through the installed creator and then initialises it from this node and the
 * body; disincarnating undoes both. The shape, the material and the run-time model itself are held
 * by the base class, which this code reaches through its accessors. Copies carry the settings but
 * start without an owner, so a body part has to add them.
 */
#include "scene/nodes/bodies/CollisionModelData.h"

#include "base/core/errors/QXException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/KernelIncarnateException.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/RuntimeCollisionModelCreator.h"

namespace QXData {

namespace {

using M = CollisionModelData;
using UseParentScaleBinding =
    ExprParser::ReadWriteMethodType<M, bool, &M::usesParentScale, bool, &M::setUseParentScale>;

constexpr const char* kElementName = "CollisionSurface";

} // namespace

const std::string CollisionModelData::kDefaultName = "CollisionObject01";

CollisionModelData::CollisionModelData()
{
    // The qualified name states which reset runs: a virtual call in a constructor would not reach
    // a further derived class anyway.
    CollisionModelData::reset();
}

CollisionModelData::CollisionModelData(const CollisionModelData& source)
    : CollisionModelDataBase(source), m_collidesWithParent(source.m_collidesWithParent),
      m_collidesWithSiblings(source.m_collidesWithSiblings), m_collidesWithAncestors(source.m_collidesWithAncestors),
      m_useParentScale(source.m_useParentScale)
{
}

int CollisionModelData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken(kElementName);
    return kToken;
}

ExprParser::ValuePtr CollisionModelData::getPropertyValue(int token)
{
    static const int kParentToken = XMLNames::getToken("collidesWithParent");
    static const int kSiblingsToken = XMLNames::getToken("collidesWithSiblings");
    static const int kAncestorsToken = XMLNames::getToken("collidesWithAncestors");
    static const int kUseParentScaleToken = XMLNames::getToken("useParentScale");
    // The three filters are bound straight to their members, so a write through the proxy changes
    // the flag without calling a setter. The scale flag goes through its getter and setter
    // instead.
    ExprParser::ValuePtrType* flag = ExprParser::PrimitiveProxyType<bool>::instance();
    if (token == kParentToken)
        return ExprParser::proxyOf(flag, &m_collidesWithParent);
    if (token == kSiblingsToken)
        return ExprParser::proxyOf(flag, &m_collidesWithSiblings);
    if (token == kAncestorsToken)
        return ExprParser::proxyOf(flag, &m_collidesWithAncestors);
    if (token == kUseParentScaleToken)
        return ExprParser::proxyOf(UseParentScaleBinding::instance(), this);
    return CollisionModelDataBase::getPropertyValue(token);
}

void CollisionModelData::reset()
{
    setMaterialName(std::string());
    m_collidesWithParent = true;
    m_collidesWithSiblings = true;
    m_collidesWithAncestors = true;
    m_useParentScale = false;
    CollisionModelDataBase::reset();
}

void CollisionModelData::changeName(const std::string& name)
{
    // The base settles the final name first; the body part then files the model under that name,
    // so the two steps cannot be swapped.
    CollisionModelDataBase::changeName(name);
    if (MetaBodyData* body = getOwnerBody())
        body->refileCollisionModel(*this);
}

std::unique_ptr<ObjectNode> CollisionModelData::clone()
{
    auto copy = std::make_unique<CollisionModelData>(*this);
    // The copy has no place in the tree yet, so what it took over from the source's transforms is
    // marked for recomputing.
    copy->setDirtyRecursive();
    return copy;
}

void CollisionModelData::incarnate(const InertialBodyData* body, const QX::Matrix4& bodyTransform,
                                   int incarnationNumber)
{
    // One source of shape is enough: an own geometry works without a body, and a body works
    // without an own geometry. The old run-time model is dropped before the throw, so a failed
    // call leaves none behind.
    if (!getOwnGeometry() && !body) {
        replaceRuntimeModel(nullptr);
        throw KernelIncarnateException("CollisionModel has no parent and no geometry!");
    }
    RuntimeCollisionModel& model = createRuntimeModel();
    try {
        model.initialise(*this, body, bodyTransform, incarnationNumber);
    } catch (...) {
        // A model whose initialisation failed halfway must not stay reachable, since the other
        // methods treat a non-null pointer as a usable model.
        replaceRuntimeModel(nullptr);
        throw;
    }
}

void CollisionModelData::disincarnate()
{
    // The model is told to destroy itself while it still exists; only then is the pointer
    // released. A second call finds null and changes nothing more.
    if (RuntimeCollisionModel* model = getRuntimeModel())
        model->destroy();
    replaceRuntimeModel(nullptr);
}

RuntimeCollisionModel& CollisionModelData::createRuntimeModel()
{
    // The old model leaves the collision space before a new one is made.
    replaceRuntimeModel(nullptr);
    RuntimeCollisionModelCreator* creator = RuntimeCollisionModelCreator::getInstance();
    if (!creator)
        throw QXException("No physics layer is installed to make the collision model of '" + getName() + "'");
    replaceRuntimeModel(creator->create());
    return *getRuntimeModel();
}

AdvXMLParser::Element& CollisionModelData::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement(kElementName);
    // The node part is written by TransformNode directly; the attributes and the shape of this
    // kind follow in the same element.
    TransformNode::saveToXMLElement(element);
    // An empty name writes no attribute.
    if (!getMaterialName().empty())
        element.addAttribute("material").setValue(getMaterialName());
    element.addAttribute("collidesWithParent").setBoolValue(m_collidesWithParent);
    element.addAttribute("collidesWithSiblings").setBoolValue(m_collidesWithSiblings);
    element.addAttribute("collidesWithAncestors").setBoolValue(m_collidesWithAncestors);
    element.addAttribute("isRendered").setBoolValue(isRendered());
    element.addAttribute("useParentScale").setBoolValue(m_useParentScale);
    saveOwnGeometry(element);
    return element;
}

void CollisionModelData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TransformNode::loadFromXMLElement(element);
    m_collidesWithParent = readFlag(element, "collidesWithParent");
    m_collidesWithSiblings = readFlag(element, "collidesWithSiblings");
    m_collidesWithAncestors = readFlag(element, "collidesWithAncestors");
    setRendered(readFlag(element, "isRendered"));
    // Older files carry no scale flag; the model keeps its own then.
    if (!AdvXMLParser::XMLNode::isNull(element.getAttribute("useParentScale")))
        m_useParentScale = readFlag(element, "useParentScale");
    setMaterialName(element.getAttribute("material").getValue());
    loadOwnGeometry(element);
}

bool CollisionModelData::pasteInto(MetaBodyData* target)
{
    if (!target)
        return false;
    setName(kDefaultName);
    std::unique_ptr<CollisionModelData> self(this);
    try {
        target->addCollisionModel(std::move(self));
    } catch (...) {
        // Still the caller's object: the target did not take it.
        self.release();
        throw;
    }
    return true;
}

ObjectNode* CollisionModelData::moveInto(MetaBodyData* target)
{
    MetaBodyData* owner = getOwnerBody();
    if (!target || !owner)
        return nullptr;
    auto copy = std::make_unique<CollisionModelData>(*this);
    CollisionModelData* moved = copy.get();
    // The target takes the copy before the owner drops the original, so an exception from the
    // target leaves the original where it was.
    target->addCollisionModel(std::move(copy));
    // This may delete the object itself, so from here on only the local pointer to the copy is
    // used.
    owner->removeCollisionModel(this);
    return moved;
}

void CollisionModelData::leaveOwnerBody()
{
    // The owner is not tested here: removeFromScene calls this only after it has found a body
    // part.
    getOwnerBody()->removeCollisionModel(this);
}

} // namespace QXData
