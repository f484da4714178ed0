/*
 * Keeps a character's pose as two name-to-matrix maps plus a character transform, and converts it
 * to and from XML. Loading empties the pose first and then fills the maps from the child lists;
 * saving writes the same lists back. The same maps are rekeyed when a node of the scene is
 * renamed, so that stored entries keep matching their body part or joint.
 */
#include "scene/model/characters/PoseData.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNode.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/StoredJoint.h"
#include "scene/nodes/tree/NodeRename.h"
#include "scene/nodes/tree/ObjectNode.h"
#include "scene/nodes/tree/RefFrameNames.h"
#include "scene/nodes/tree/TransformMatrixElement.h"

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;
using QX::Matrix4;

namespace QXData {

namespace {

// An entry's transform as a parent-frame node writes it.
void saveMatrix(Element& element, const Matrix4& matrix)
{
    // The frame written with each matrix is fixed; the frame of the pose itself goes into the
    // "refFrame" attribute and is unaffected by this one.
    writeTransformMatrix(element, matrix, ObjectNode::ParentFrame);
}

Matrix4 loadMatrix(const Element& element)
{
    Matrix4 matrix;
    readTransformMatrix(element, matrix); // the frame written there does not apply to poses
    return matrix;
}

// An empty map adds no entries, but its list element has already been created by the caller and
// stays in the file.
void saveEntries(Element& list, const char* entryName, const PoseData::MatrixMap& entries)
{
    for (const auto& [name, matrix] : entries) {
        Element& entry = list.addElement(entryName);
        saveMatrix(entry, matrix);
        entry.addAttribute("name").setValue(name);
    }
}

// Every child element counts as an entry, whatever its tag.
void loadEntries(const Element& element, const char* listName, PoseData::MatrixMap& entries)
{
    const Element& list = element.getElement(listName);
    // A pose without this list is accepted and leaves the map as it was, which is empty after the
    // clear in loadFromElement.
    if (XMLNode::isNull(list))
        return;
    for (AdvXMLParser::ElementIterator it(list); !it.atEnd(); ++it)
        entries.add(PoseData::MatrixMap::nameOf(*it), loadMatrix(*it), true);
}

} // namespace

PoseData& PoseData::operator=(const PoseData& other)
{
    // Only the maps need the guard against self-assignment; the assignments below are harmless on
    // the same object.
    if (this != &other) {
        metaBodies = other.metaBodies;
        relationships = other.relationships;
    }
    characterTM = other.characterTM;
    characterName = other.characterName;
    refFrame = other.refFrame;
    return *this;
}

void PoseData::clear()
{
    metaBodies.clear();
    relationships.clear();
    characterName.clear();
    characterTM = Matrix4();
}

void PoseData::addMetaBody(const std::string& name, const Matrix4& matrix)
{
    metaBodies.add(name, matrix, true);
}

void PoseData::addRelationship(const std::string& name, const Matrix4& matrix)
{
    relationships.add(name, matrix, true);
}

std::string PoseData::getElementName() const
{
    return "Pose";
}

void PoseData::loadFromElement(Element& element)
{
    // Must come before the lists are read, since a name left from the former pose would count as a
    // duplicate and throw.
    clear();
    characterName = element.getAttribute("character").getValue();
    const AdvXMLParser::Attribute& frame = element.getAttribute("refFrame");
    refFrame = XMLNode::isNull(frame) ? ObjectNode::WorldFrame : refFrameFromString(frame.getValue());
    loadEntries(element, "MetaBodies", metaBodies);
    loadEntries(element, "Relationships", relationships);
    // Read last: if a duplicate name throws above, the character transform is still the identity
    // set by clear, while the name and frame are already the new ones.
    characterTM = loadMatrix(element.getElement("Character"));
}

Element& PoseData::saveToElement(Element& element)
{
    element.addAttribute("character").setValue(characterName);
    element.addAttribute("refFrame").setValue(refFrameToString(refFrame));
    saveEntries(element.addElement("MetaBodies"), "MetaBody", metaBodies);
    saveEntries(element.addElement("Relationships"), "Relationship", relationships);
    saveMatrix(element.addElement("Character"), characterTM);
    return element;
}

bool PoseData::followRename(const NodeRename& rename)
{
    ObjectNode& node = rename.getNode();
    // The node's type picks the map, so a body part and a joint of the same name do not disturb
    // each other. Other node types select none.
    MatrixMap* entries = dynamic_cast<MetaBodyData*>(&node) ? &metaBodies
                         : dynamic_cast<StoredJoint*>(&node) ? &relationships
                                                             : nullptr;
    const QX::Matrix4* kept = entries ? entries->find(rename.getOldName()) : nullptr;
    // Also covers a rename to the same name: the entry is found under the new name and nothing
    // changes.
    if (!kept || entries->find(rename.getNewName()))
        return false;
    // Copied by value because the pointer refers to the entry that the next line erases.
    const QX::Matrix4 matrix = *kept;
    entries->erase(rename.getOldName());
    entries->add(rename.getNewName(), matrix, false);
    return true;
}

} // namespace QXData
