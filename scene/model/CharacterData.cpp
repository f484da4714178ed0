#include "scene/model/CharacterData.h"

#include "base/core/DuplicateNameException.h"
#include "base/core/NotFoundException.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/core/xml/XMLNode.h"

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace QXData {

namespace {

constexpr const char* calibrationsElement = "Calibrations";
constexpr const char* desiredPosesElement = "DesiredPoses";
constexpr const char* nameAttribute = "name";

// Every child element of the character element's container, in document
// order; none when the container is absent.
template <typename Read>
void forEachRecord(const Element& characterElement, const char* containerName, Read read)
{
    const Element& container = characterElement.getElement(containerName);
    if (XMLNode::isNull(container))
        return;
    for (AdvXMLParser::ElementIterator it(container); !it.atEnd(); ++it)
        read(*it);
}

// Replaces the map's records by those read; the map is touched only once
// everything has been read.
template <typename T>
void replaceRecords(PointainerMap<std::string, T>& map, PointainerMap<std::string, T>& loaded)
{
    map.clear();
    for (auto& [name, record] : loaded)
        map.add(name, std::move(record));
}

} // namespace

CharacterData::~CharacterData() = default;

bool CharacterData::isSpecialCharacter() const
{
    if (isEnvironment())
        return false;
    return m_typeName.empty() || m_typeName == referenceTypeName || m_typeName == propTypeName;
}

bool CharacterData::isUserCharacter() const
{
    return !isEnvironment() && !isSpecialCharacter();
}

bool CharacterData::allowsBodyPartEditing() const
{
    return isEnvironment() || isSpecialCharacter();
}

std::string CharacterData::getFullName()
{
    return getName();
}

void CharacterData::addMarker(const std::string& name, std::unique_ptr<Marker>&& marker)
{
    if (!marker)
        return;
    Marker* added = marker.get();
    m_markers.add(name, std::move(marker));
    added->setCharacter(this);
}

std::unique_ptr<Marker> CharacterData::releaseMarker(const Marker& marker)
{
    return m_markers.releaseElement(&marker);
}

CalibrationData& CharacterData::addCalibration(const std::string& name, std::unique_ptr<CalibrationData>&& calibration)
{
    if (m_calibrations.contains(name))
        throw DuplicateNameException("CalibrationData", name);
    if (!calibration)
        calibration = std::make_unique<CalibrationData>();
    CalibrationData& added = *calibration;
    added.setName(name);
    m_calibrations.add(name, std::move(calibration));
    return added;
}

void CharacterData::addDesiredPose(const std::string& name, std::unique_ptr<DesiredPoseData>&& pose)
{
    m_desiredPoses.add(name, std::move(pose));
}

void CharacterData::loadCalibrations(const Element& characterElement)
{
    Calibrations loaded;
    forEachRecord(characterElement, calibrationsElement, [&loaded](Element& record) {
        auto calibration = std::make_unique<CalibrationData>();
        calibration->load(record);
        const std::string name = record.getAttribute(nameAttribute).getValue();
        calibration->setName(name);
        loaded.add(name, std::move(calibration));
    });
    replaceRecords(m_calibrations, loaded);
}

void CharacterData::loadDesiredPoses(const Element& characterElement)
{
    DesiredPoses loaded;
    forEachRecord(characterElement, desiredPosesElement, [&loaded](Element& record) {
        auto pose = std::make_unique<DesiredPoseData>();
        pose->loadFromElement(record);
        loaded.add(record.getAttribute(nameAttribute).getValue(), std::move(pose));
    });
    replaceRecords(m_desiredPoses, loaded);
}

void CharacterData::saveCalibrations(Element& characterElement) const
{
    if (m_calibrations.empty())
        return;
    Element& container = characterElement.addElement(calibrationsElement);
    for (const auto& [name, calibration] : m_calibrations)
        calibration->save(container);
}

void CharacterData::saveDesiredPoses(Element& characterElement) const
{
    if (m_desiredPoses.empty())
        return;
    Element& container = characterElement.addElement(desiredPosesElement);
    for (const auto& [name, pose] : m_desiredPoses)
        pose->saveToElement(container.addElement(DesiredPoseData::elementName));
}

void CharacterData::addMetaBody(const std::string& name, std::unique_ptr<MetaBodyData>&& body)
{
    m_metaBodies.add(name, std::move(body));
}

void CharacterData::addRelationship(std::unique_ptr<StoredJoint>&& joint)
{
    if (!joint)
        return;
    const std::string& name = joint->getName();
    if (m_relationships.contains(name))
        throw DuplicateNameException(relationshipKind, name);
    joint->setCharacter(this);
    m_relationships.add(name, std::move(joint));
}

StoredJoint& CharacterData::getRelationship(const std::string& name) const
{
    if (StoredJoint* joint = m_relationships.find(name))
        return *joint;
    throw NotFoundException(relationshipKind, name);
}

} // namespace QXData
