/*
 * Turns a stored sensor record into a running sensor, and carries that record through XML, renames
 * and resets. Incarnation first resolves the stored names to objects, then has the factory make
 * the kind in m_type from them; the record takes over the result and the caller gets a plain
 * pointer. The references stay text between runs, so a body-part rename has to reach them here, or
 * the next incarnation would look up a stale name.
 */
#include "control/sensors/metabody/MetaBodySensorData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "control/sensors/metabody/MetaBodySensor.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/tree/NodeRename.h"
#include "scene/nodes/tree/WorldAccessor.h"

namespace QXData {

namespace {

constexpr const char* kMetaBodyAttribute = "metaBody";
constexpr const char* kMetaBody1Attribute = "metaBody1";
constexpr const char* kCharacterAttribute = "character";
constexpr const char* kIndexAttribute = "index";

// The character's own body part wins when the environment has one of the same name. The own lookup
// may come back null, but the final one throws, so the caller never has to test the result.
MetaBodyData& secondBody(CharacterData& character, MetaBodyData& first, const std::string& name)
{
    if (name.empty())
        return first;
    if (MetaBodyData* own = character.findMetaBody(name))
        return *own;
    WorldAccessor* world = WorldAccessor::getInstance();
    CharacterData* environment = world ? world->getEnvironmentCharacter() : nullptr;
    // Without an environment the owning character's lookup names the failure.
    return environment ? environment->getMetaBody(name) : character.getMetaBody(name);
}

// A name that matches nobody, or a missing World, quietly gives the owner: unlike an unknown body
// part, an unknown character raises no error.
CharacterData& sensedCharacter(CharacterData& owner, const std::string& name)
{
    if (name.empty())
        return owner;
    WorldAccessor* world = WorldAccessor::getInstance();
    CharacterData* other = world ? world->findCharacter(name) : nullptr;
    return other ? *other : owner;
}

} // namespace

Sensor* MetaBodySensorData::incarnate(CharacterData& character, int sensorIndex)
{
    MetaBodySensorArgs args;
    args.metaBody = &character.getMetaBody(m_metaBodyName);
    args.metaBody1 = &secondBody(character, *args.metaBody, m_metaBody1Name);
    args.character = &sensedCharacter(character, m_characterName);
    args.index = m_index;
    std::unique_ptr<MetaBodySensor> made = MetaBodySensorFactory::getInstance().create(m_type, nullptr, args, true);
    made->initialise(args);
    made->setBounds(m_outputScale0, m_outputScale1);
    m_sensorIndex = sensorIndex;
    // Taken before the move, because made may no longer hold the sensor afterwards.
    Sensor* sensor = made.get();
    adoptRuntimeSensor(sensor, std::move(made));
    return sensor;
}

void MetaBodySensorData::followRename(const NodeRename& rename)
{
    // A renamed node of another type may share its name with a body part, and must not change
    // these fields.
    if (!dynamic_cast<const MetaBodyData*>(&rename.getNode()))
        return;
    rename.followPlain(m_metaBodyName);
    rename.followPlain(m_metaBody1Name);
}

void MetaBodySensorData::reset()
{
    SensorData::reset();
    m_metaBodyName.clear();
    m_metaBody1Name.clear();
    m_index = 0;
}

void MetaBodySensorData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    loadCommon(element);
    loadMetaBodyFields(element);
}

void MetaBodySensorData::loadMetaBodyFields(AdvXMLParser::Element& element)
{
    m_metaBodyName = element.getAttribute(kMetaBodyAttribute).getValue();
    m_metaBody1Name = element.getAttribute(kMetaBody1Attribute).getValue();
    m_characterName = element.getAttribute(kCharacterAttribute).getValue();
    m_index = element.getAttribute(kIndexAttribute).getIntValue();
}

AdvXMLParser::Element& MetaBodySensorData::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement(kElementName);
    saveCommon(element);
    element.addAttribute(kMetaBodyAttribute).setValue(m_metaBodyName);
    // The optional fields are written only when they differ from their defaults, whereas metaBody
    // is written even when empty.
    if (!m_metaBody1Name.empty())
        element.addAttribute(kMetaBody1Attribute).setValue(m_metaBody1Name);
    if (!m_characterName.empty())
        element.addAttribute(kCharacterAttribute).setValue(m_characterName);
    if (m_index != 0)
        element.addAttribute(kIndexAttribute).setIntValue(m_index);
    return element;
}

std::string MetaBodySensorData::getClassName()
{
    const std::string* className = MetaBodySensorFactory::getInstance().findClassName(m_type);
    return className ? *className : std::string();
}

int MetaBodySensorData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken(kElementName);
    return kToken;
}

} // namespace QXData
