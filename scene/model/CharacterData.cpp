#include "scene/model/CharacterData.h"

#include "base/core/DuplicateNameException.h"
#include "base/core/NotFoundException.h"

namespace QXData {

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
