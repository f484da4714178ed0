#include "scene/model/CharacterData.h"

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

} // namespace QXData
