/*
 * Holds what ties a rig node to a body part: a hold mode, two strengths and the body's name. The
 * setters store a value and then tell the update client, if there is one; loading from XML
 * bypasses them and stays silent. Access through properties is stricter, as it asks the client
 * whether the rig may be edited. Saving writes the same attributes and elements that loading
 * reads, so both have to change together. For drawing, the nodes share one geometry and differ by
 * the transform they pass along.
 */
#include "scene/model/rigs/RigNode.h"

#include "base/core/persist/ExactNumbers.h"
#include "base/core/containers/TypeName.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/XMLNode.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "scene/model/rigs/RigNodeUpdateClient.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/NodeRename.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/renderer/Renderable.h"
#include "scene/nodes/renderer/RendererHandle.h"

#include <array>

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

// The property iterator kind that walks three floats.
constexpr int kVector3IteratorKind = 3;

// Indexed by the mode's number, so the order has to follow the enumeration. The names are also
// what rig files store, so changing one makes files with the old name load as NoHold.
constexpr std::array<const char*, RigNode::HoldModeCount> kHoldModeNames = {
    "NoHold", "TranslationHold", "RotationHold", "TranslationAndRotationHold",
    "FullHold", "FullTranslationHold", "FullRotationHold"};

using ModeBinding = ExprParser::ReadWriteMethodType<RigNode, std::string, &RigNode::getHoldModeName,
                                                    const std::string&, &RigNode::setHoldModeFromNameProperty>;
using MetaBodyBinding = ExprParser::ReadWriteMethodType<RigNode, const std::string&, &RigNode::getMetaBodyName,
                                                        const std::string&, &RigNode::setMetaBodyNameProperty>;

QX::Vector3 readStrength(const Element& element, const char* name)
{
    const std::array<float, 3> components = readVector3Attributes(element.getElement(name));
    return QX::Vector3(components[0], components[1], components[2]);
}

void writeStrength(Element& element, const char* name, const QX::Vector3& strength)
{
    writeVector3Attributes(element.addElement(name), strength[0], strength[1], strength[2]);
}

} // namespace

// The update client is deliberately not among the copied members: changes to a copy must not be
// reported to the client of the original.
RigNode::RigNode(const RigNode& other)
    : TransformNode(other)
    , m_holdMode(other.m_holdMode)
    , m_positionStrength(other.m_positionStrength)
    , m_angularStrength(other.m_angularStrength)
    , m_metaBody(other.m_metaBody)
    , m_ignoreRigNodePosition(other.m_ignoreRigNodePosition)
{
}

const char* RigNode::holdModeName(int mode)
{
    // Guards the table access, since setHoldMode stores any number unchecked; a mode outside the
    // range has the empty name.
    if (mode < 0 || mode >= HoldModeCount)
        return "";
    return kHoldModeNames[static_cast<std::size_t>(mode)];
}

bool RigNode::holdsTranslation(int mode)
{
    return mode == TranslationHold || mode == TranslationAndRotationHold || mode == FullHold ||
           mode == FullTranslationHold;
}

bool RigNode::holdsRotation(int mode)
{
    return mode == RotationHold || mode == TranslationAndRotationHold || mode == FullHold ||
           mode == FullRotationHold;
}

int RigNode::holdModeFromName(const std::string& name)
{
    for (int mode = 0; mode < HoldModeCount; ++mode) {
        if (name == kHoldModeNames[static_cast<std::size_t>(mode)])
            return mode;
    }
    // An unknown or empty name ends here, so the empty name that holdModeName gives for a mode out
    // of range reads back as NoHold.
    return NoHold;
}

void RigNode::notifyClient()
{
    if (m_updateClient)
        m_updateClient->rigNodeChanged();
}

void RigNode::setHoldMode(int mode)
{
    m_holdMode = mode;
    // Told after storing, so a client that reads the node from its callback sees the new value.
    // The other setters keep the same order.
    notifyClient();
}

void RigNode::setPositionStrength(const QX::Vector3& strength)
{
    m_positionStrength = strength;
    notifyClient();
}

void RigNode::setAngularStrength(const QX::Vector3& strength)
{
    m_angularStrength = strength;
    notifyClient();
}

void RigNode::setMetaBodyName(const std::string& name)
{
    m_metaBody = name;
    notifyClient();
}

std::string RigNode::getHoldModeName() const
{
    return holdModeName(m_holdMode);
}

void RigNode::setHoldModeFromNameProperty(const std::string& name)
{
    // A node without a client accepts the change; only a client that reports the rig as not
    // editable blocks it. Code calling setHoldMode directly is not held back.
    if (m_updateClient && !m_updateClient->isRigEditable())
        return;
    setHoldMode(holdModeFromName(name));
}

// A name written through the property is dropped; the body name changes through setMetaBodyName or
// loading.
void RigNode::setMetaBodyNameProperty(const std::string&) {}

void RigNode::followRename(const NodeRename& rename)
{
    // Body names are unique only within a character, so a rename counts only if a body was renamed
    // and it belongs to the character that owns this node.
    if (!dynamic_cast<const MetaBodyData*>(&rename.getNode()) || rename.getCharacter() != findPartOwner())
        return;
    std::string name = m_metaBody;
    // Works on a copy, so the client is told only when followPlain reports a change.
    if (rename.followPlain(name))
        setMetaBodyName(name);
}

PropertyIterator RigNode::getChildIterator(int token)
{
    static const int kPositionToken = XMLNames::getToken("PositionStrength");
    static const int kAngularToken = XMLNames::getToken("AngularStrength");
    if (token != kPositionToken && token != kAngularToken)
        return TransformNode::getChildIterator(token);
    // Stricter than the hold mode property: without a client the strengths are not offered at all.
    if (!m_updateClient || !m_updateClient->isRigEditable())
        return PropertyIterator();
    // Only the plain holds offer their strengths. With FullHold both tokens give an empty
    // iterator, although holdsTranslation and holdsRotation are true for it. The iterator gets the
    // address of the member's own floats, not a copy.
    if (token == kPositionToken && (m_holdMode == TranslationHold || m_holdMode == TranslationAndRotationHold))
        return PropertyIterator(kVector3IteratorKind, m_positionStrength.data());
    if (token == kAngularToken && (m_holdMode == RotationHold || m_holdMode == TranslationAndRotationHold))
        return PropertyIterator(kVector3IteratorKind, m_angularStrength.data());
    return PropertyIterator();
}

int RigNode::getTypeToken(int)
{
    return XMLNames::getToken(getClassName());
}

void RigNode::loadFromXMLElement(Element& element)
{
    TransformNode::loadFromXMLElement(element);
    // Read values are stored without telling the client.
    m_holdMode = holdModeFromName(element.getAttribute("holdMode").getValue());
    m_metaBody = element.getAttribute("metaBody").getValue();
    // The attribute's spelling is part of the file format and has to stay the same here and in
    // saveNodeInto. Any value other than "true" reads as false.
    m_ignoreRigNodePosition = element.getAttribute("ignoreRigNodePostion").getValue() == "true";
    m_positionStrength = readStrength(element, "PositionStrength");
    m_angularStrength = readStrength(element, "AngularStrength");
}

void RigNode::saveNodeInto(Element& element)
{
    TransformNode::saveToXMLElement(element);
    element.addAttribute("holdMode").setValue(getHoldModeName());
    element.addAttribute("ignoreRigNodePostion").setBoolValue(m_ignoreRigNodePosition);
    // A node without a body writes no attribute.
    AdvXMLParser::writeStringAttributeIfNotEmpty(element, "metaBody", m_metaBody);
    writeStrength(element, "PositionStrength", m_positionStrength);
    writeStrength(element, "AngularStrength", m_angularStrength);
}

Element& RigNode::saveToXMLElement(Element& element)
{
    // The element is chosen here and filled by saveNodeInto, so where a node is written can vary
    // without touching what is written. By default it gets a new child named after its class.
    Element& own = writesIntoGivenElement() ? element : element.addElement(getClassName());
    saveNodeInto(own);
    return own;
}

bool RigNode::writesIntoGivenElement() const
{
    return false;
}

void RigNode::tagRenderGeometry(Geometry&) {}

Geometry& RigNode::getSharedGeometry()
{
    // Shared by every rig node of every scene for the rest of the run.
    static Geometry* const kShared = new Geometry(Geometry::RPRO);
    return *kShared;
}

Renderable* RigNode::createRenderObject(RendererHandle* handle)
{
    if (!handle || !handle->renderer)
        return nullptr;
    Geometry& geometry = getSharedGeometry();
    // Done for each object, before it is created, because the geometry is shared between nodes.
    tagRenderGeometry(geometry);
    // Passes the address of this node's matrix for the current frame buffer, not a copy of it.
    Renderable* object =
        handle->createRenderObject(&geometry, &getTMForBuffer(FrameBufferPositions::getCurrent()), this, std::string());
    if (object)
        object->setDrawModeFlag(kRenderFlag, true);
    return object;
}

std::unique_ptr<ObjectNode> RigNode::clone()
{
    // Makes a plain RigNode, whatever the kind of the node being copied, so a derived kind needs
    // its own clone to keep its type.
    auto copy = std::make_unique<RigNode>(*this);
    copy->setDirtyRecursive();
    return copy;
}

std::string RigNode::getNameFollows() const
{
    return kNameFollowsRigFile;
}

void RigNode::registerBindings()
{
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    // Naming TransformNode as the base keeps its properties reachable on rig nodes; the base class
    // entries below do the same with "mode" and "metaBody" for the derived kinds.
    ReflectionRegistry::SymbolTable& table =
        registry.getClassSymbols(getStaticTypeName<RigNode>(), getStaticTypeName<TransformNode>());
    addBinding(table, "mode", ModeBinding::instance());
    addBinding(table, "metaBody", MetaBodyBinding::instance());
    registry.addBaseClass("SourceRigNode", "RigNode");
    registry.addBaseClass("TargetRigNode", "RigNode");
    // The top node of a rig file holds a body and a hold mode like any other.
    registry.addBaseClass("RigRoot", "RigNode");
}

} // namespace QXData
