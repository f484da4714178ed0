/*
 * Carries an axis sensor's name pairs between XML, stored data and the run-time sensor. Loading
 * fills m_pairs after the base class has read its own fields, saving writes the same list back,
 * and incarnation passes it to the sensor the base class made. The pairs stay plain strings here;
 * the run-time sensor resolves them.
 */
#include "control/sensors/metabody/AxisDefineSensorData.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"
#include "base/core/xml/ElementIterator.h"
#include "control/sensors/metabody/AxisSensor.h"

namespace QXData {

namespace {

constexpr const char* kNameAttribute = "name";
constexpr const char* kTypeAttribute = "type";
constexpr const char* kMetaBodyAttribute = "metaBody";
constexpr const char* kPairsElement = "Pairs";
constexpr const char* kPairElement = "Pair";
constexpr const char* kFromAttribute = "string0";
constexpr const char* kToAttribute = "string1";

} // namespace

Sensor* AxisDefineSensorData::incarnate(CharacterData& character, int sensorIndex)
{
    Sensor* made = MetaBodySensorData::incarnate(character, sensorIndex);
    // The cast also yields null for a null sensor, so that case skips the pairs too.
    if (auto* axis = dynamic_cast<Sensors::AxisSensor*>(made))
        axis->resolvePairs(m_pairs);
    return made;
}

void AxisDefineSensorData::loadFromXMLElement(AdvXMLParser::Element& element)
{
    MetaBodySensorData::loadFromXMLElement(element);
    // Cleared before the early return, so reloading from an element without a pair list keeps no
    // old pairs.
    m_pairs.clear();
    AdvXMLParser::Element& pairs = element.getElement(kPairsElement);
    if (AdvXMLParser::XMLNode::isNull(pairs))
        return;
    // Order within a pair sets the direction: string0 "hip" with string1 "neck" contributes neck
    // minus hip.
    for (AdvXMLParser::ElementIterator it(pairs); !it.atEnd(); ++it)
        m_pairs.emplace_back(it->getAttribute(kFromAttribute).getValue(), it->getAttribute(kToAttribute).getValue());
}

AdvXMLParser::Element& AxisDefineSensorData::saveToXMLElement(AdvXMLParser::Element& parent)
{
    AdvXMLParser::Element& element = parent.addElement(kElementName);
    if (!getName().empty())
        element.addAttribute(kNameAttribute).setValue(getName());
    if (!m_type.empty())
        element.addAttribute(kTypeAttribute).setValue(m_type);
    // Written even when empty, unlike the name and type above.
    element.addAttribute(kMetaBodyAttribute).setValue(m_metaBodyName);
    AdvXMLParser::Element& pairs = element.addElement(kPairsElement);
    for (const auto& pair : m_pairs) {
        AdvXMLParser::Element& entry = pairs.addElement(kPairElement);
        entry.addAttribute(kFromAttribute).setValue(pair.first);
        entry.addAttribute(kToAttribute).setValue(pair.second);
    }
    return element;
}

int AxisDefineSensorData::getTypeToken(int)
{
    static const int kToken = XMLNames::getToken(kElementName);
    return kToken;
}

} // namespace QXData
