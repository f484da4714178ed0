/*
 * Marker's copying, editing and file handling. The attachment is held as a name plus a flag
 * telling joint from body part, so renames have to be followed here and both have to be saved. The
 * character's map owns the marker while the node tree merely links it, so pasting and removal must
 * keep the two in step. Drawing goes through a single static shape.
 */
#include "scene/nodes/bodies/Marker.h"

#include "base/core/errors/NotFoundException.h"
#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/math/Vector3.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/NodeDeletionContext.h"
#include "scene/nodes/tree/NodeRename.h"

#include <algorithm>

namespace QXData {

namespace {

constexpr const char* kMarkerMaterial = "markers";
// The kind word of the character's marker map in its errors.
constexpr const char* kMarkerKind = "Marker";

} // namespace

// m_character keeps its null default, since the copy is not in the map that holds the original.
Marker::Marker(const Marker& other)
    : TransformNode(other), m_attachmentName(other.m_attachmentName), m_isJointMarker(other.m_isJointMarker)
{
}

Marker::Marker(AdvXMLParser::Element& element)
{
    Marker::loadFromXMLElement(element);
}

std::string Marker::getFullName()
{
    return m_character->getFullName() + ".Markers." + getName();
}

Geometry& Marker::getSharedShape()
{
    static Geometry shape = [] {
        Geometry made(Geometry::Marker);
        made.setParams(kSharedShapeScale, 0.0f, 0.0f, 0.0f);
        return made;
    }();
    return shape;
}

const Geometry& Marker::getGeometry()
{
    Geometry& shape = getSharedShape();
    // Set on each call because getSharedShape hands out the same shape for changing.
    shape.setRenderMaterial(kMarkerMaterial);
    return shape;
}

void Marker::reset()
{
    m_character = nullptr;
    m_attachmentName.clear();
    TransformNode::reset();
}

std::unique_ptr<ObjectNode> Marker::clone()
{
    auto copy = std::make_unique<Marker>(*this);
    // The copy constructor carried the flag over; a clone counts as a body-part marker.
    copy->m_isJointMarker = false;
    copy->getTMForBufferRef(FrameBufferPositions::getCurrent()) = getTMForBuffer(FrameBufferPositions::getCurrent());
    copy->setDirtyRecursive();
    return copy;
}

void Marker::followRename(const NodeRename& rename)
{
    const bool joint = dynamic_cast<const StoredJoint*>(&rename.getNode()) != nullptr;
    const bool body = dynamic_cast<const MetaBodyData*>(&rename.getNode()) != nullptr;
    // The node's kind must match the flag, as a joint and a body part may share a name: a joint
    // marker on "Knee" ignores the renaming of a body part "Knee".
    if ((m_isJointMarker ? joint : body) && m_character && rename.getCharacter() == m_character)
        rename.followPlain(m_attachmentName);
}

bool Marker::pasteInto(MetaBodyData* target)
{
    CharacterData* character = target ? target->getCharacter() : nullptr;
    if (!character)
        return false;
    std::string name = getName();
    character->makeUniqueMarkerName(name);
    // The map takes the marker only when the insertion succeeds.
    std::unique_ptr<Marker> self(this);
    // On failure self still owns this marker, so it is released before rethrowing; otherwise
    // unwinding would delete the caller's object.
    try {
        character->addMarker(name, std::move(self));
    } catch (...) {
        self.release();
        throw;
    }
    // Name and attachment change after the insertion, so a failed paste leaves both as they were.
    setName(name);
    m_attachmentName = target->getName();
    return true;
}

bool Marker::removeFromScene(NodeDeletionContext& context, std::vector<ObjectNode*>& references)
{
    if (!m_character)
        return false;
    // Checked first: a marker left in the map while out of the tree would
    // be saved and come back on the next read.
    if (!m_character->getMarkers().findKeyOf(this))
        throw NotFoundException(kMarkerKind, getName());
    // Entries are nulled, not erased, so the list keeps its length and the other entries their
    // positions.
    std::replace(references.begin(), references.end(), static_cast<ObjectNode*>(this), static_cast<ObjectNode*>(nullptr));
    context.collectDeletedNodes(getChildren());
    if (ObjectNode* parent = getParent())
        parent->removeChild(this);
    // Nothing else holds the marker once the map lets it go.
    std::unique_ptr<Marker> released = m_character->releaseMarker(*this);
    // Returning destroys released and with it this marker, so no member may be used from here on.
    return true;
}

AdvXMLParser::Element& Marker::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement("Marker");
    TransformNode::saveToXMLElement(element);
    // One attribute is written, and which one it is carries the flag through the file.
    element.addAttribute(m_isJointMarker ? "joint" : "metaBody").setValue(m_attachmentName);
    return element;
}

void Marker::loadFromXMLElement(AdvXMLParser::Element& element)
{
    TransformNode::loadFromXMLElement(element);
    const AdvXMLParser::Attribute& body = element.getAttribute("metaBody");
    const AdvXMLParser::Attribute& joint = element.getAttribute("joint");
    // With neither attribute present, flag and attachment keep their earlier values.
    if (!AdvXMLParser::XMLNode::isNull(body)) {
        m_isJointMarker = false;
        m_attachmentName = body.getValue();
    } else if (!AdvXMLParser::XMLNode::isNull(joint)) {
        m_isJointMarker = true;
        m_attachmentName = joint.getValue();
    }
    // Older files keep the point as a "Position" vector.
    const AdvXMLParser::Element& position = element.getElement("Position");
    if (!AdvXMLParser::XMLNode::isNull(position)) {
        QX::Vector3 point(0.0f, 0.0f, 0.0f);
        point.read(position.getElement("Vector3"));
        // Runs after the node's own transform is read, so the older form wins for the translation:
        // a point (1, 2, 3) fills the first three cells of row 3, and rows 0 to 2 stay.
        QX::Matrix4& tm = getTMForBufferRef(FrameBufferPositions::getCurrent());
        tm(3, 0) = point[0];
        tm(3, 1) = point[1];
        tm(3, 2) = point[2];
        tm(3, 3) = 1.0f;
    }
}

} // namespace QXData
